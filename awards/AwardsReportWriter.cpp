/*
 * Sends the lines of an award report to one of two writers, the workbook or the text window,
 * whichever ExcelStart or TextStart made. The line calls return false once no writer is held, so a
 * caller can chain them with && and stop at the first failure. Kept drops a writer whose add
 * failed, and Complete finishes and releases one that is still held. RunAndComplete puts a whole
 * report body in that frame.
 */
#include "awards/AwardsReportWriter.h"

#include "core/MMsgBox.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "reports/MReports.h"
#include "reports/ReportExcel.h"
#include "reports/ReportForm.h"
#include "reports/ReportOptions.h"

bool AwardsReportWriter::ExcelStart(ReportOptions& request, const QList<Column>& columns)
{
    excel_ = MReports::ReportExcelCreate();
    if (!excel_)
        return false;
    // The columns have to be defined between Reset and Setup.
    excel_->Reset();
    for (const Column& c : columns)
        excel_->DefineField(c.sName, c.sTitle, c.iType, false, -4108, true, c.iWidth);
    if (!excel_->Setup(request, nullptr, nullptr)) {
        excel_.reset();  // a failed set-up has left the registry
        return false;
    }
    return true;
}

bool AwardsReportWriter::TextStart(ReportOptions& request, int width, const QList<std::pair<int, int>>& fields, int split)
{
    text_ = MReports::ReportFormCreate();
    if (!text_)
        return false;
    for (const auto& [first, last] : fields)
        text_->DefineField(first, last);
    // A split of 0 or less falls back to the full width.
    return text_->Setup(request, width, split > 0 ? split : width);
}

int AwardsReportWriter::ExcelFieldCount() const
{
    return excel_ ? excel_->iFieldCount : 0;
}

// Passes the result of an add through and forgets both writers on failure. The text window is only
// let go, not deleted, since text_ does not own it; for the workbook this gives up one share.
bool AwardsReportWriter::Kept(bool ok)
{
    if (!ok) {
        text_ = nullptr;
        excel_.reset();
    }
    return ok;
}

bool AwardsReportWriter::Blank()
{
    if (!IsOpen())
        return false;
    return Kept(excel_ ? excel_->AddBlankLine() : text_->AddBlankLine());
}

bool AwardsReportWriter::Text(const QString& line, bool bold, bool underline)
{
    if (!IsOpen())
        return false;
    return Kept(excel_ ? excel_->AddTextLine(line, bold, underline) : text_->AddTextLine(line));
}

bool AwardsReportWriter::Data(const QString& line, const QList<QVariant>& cells)
{
    if (!IsOpen())
        return false;
    return Kept(excel_ ? excel_->AddData(cells) : text_->AddData(line));
}

bool AwardsReportWriter::Linked(const QString& line, const QList<QVariant>& cells, const QList<int32_t>& indexes)
{
    if (!IsOpen())
        return false;
    return Kept(excel_ ? excel_->AddLinkedData(cells, indexes) : text_->AddLinkedData(line, indexes));
}

bool AwardsReportWriter::SectionHeader(const QString& excelLead, const QString& name, bool first)
{
    // The && chain fixes the order of the lines and stops at the first add that fails.
    if (excel_)
        return Blank() && Text(excelLead + name, true, true) && Blank();
    const QString line = QStringLiteral("   Band/Mode: ") + name;
    // Cut to the length of the heading, with the same three blanks in front: for "20M" the heading
    // has 17 characters, so the rule is three blanks and 14 signs. A heading longer than this
    // string gets the whole string.
    const QString rule = QStringLiteral("   =====================================").left(int(line.size()));
    return (first || Blank()) && Text(line, false, false) && Text(rule, false, false) && Blank();
}

// After a failed add there is nothing left to complete, and a second call does nothing.
void AwardsReportWriter::Complete(bool ok)
{
    if (text_)
        text_->Completed(ok);
    if (excel_)
        excel_->Completed(ok);
    text_ = nullptr;
    excel_.reset();
}

bool AwardsReportWriter::RunAndComplete(const std::function<bool()>& body, const std::unique_ptr<ReportOptions>& request,
                                        std::shared_ptr<LogRecords>& records, const QString& failure,
                                        const QString& title)
{
    bool done = false;
    try {
        done = body();
    } catch (...) {
        MMsgBox::ErrorShowCurrent(failure, title);
        done = false;
    }
    Complete(done);
    // The request is passed as a reference to its owner because the body may be what creates it;
    // it is therefore tested only after the body has run, and stays null if the body failed before
    // that.
    if (request)
        request->ReportFinished(records);
    return done;
}

void AwardsReportWriter::MainSelectionReplace(const QList<int32_t>& lDBIndexes, ReportOptions& request)
{
    // A list of one element holds just the unused element 0, so it counts as empty.
    if (lDBIndexes.size() <= 1)
        return;
    std::shared_ptr<LogRecords>& selection = TavoDB::Get().oMainSelection;
    if (!selection)
        selection = std::make_shared<LogRecords>();
    selection->SelectRecordsByIndexList(TavoDB::Get().oLogDatabase.get(), lDBIndexes, LogRecords::SelectMain);
    request.ResetSource();
}
