#include "awards/AwardsReportWriter.h"

#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "reports/MReports.h"
#include "reports/ReportExcel.h"
#include "reports/ReportForm.h"
#include "reports/ReportOptions.h"

namespace {
constexpr int kCentred = -4108;
}

bool AwardsReportWriter::OpenExcel(ReportOptions& request, const QList<Column>& columns)
{
    excel_ = MReports::ReportExcelCreate();
    if (!excel_)
        return false;
    excel_->Reset();
    for (const Column& c : columns)
        excel_->DefineField(c.name, c.title, c.type, false, kCentred, true, c.width);
    if (!excel_->Setup(request, nullptr, nullptr)) {
        excel_.reset();  // a failed set-up has left the registry
        return false;
    }
    return true;
}

bool AwardsReportWriter::OpenText(ReportOptions& request, const QList<Linked>& fields, int width, int split)
{
    form_ = MReports::ReportFormCreate();
    if (!form_)
        return false;
    for (const Linked& f : fields)
        form_->DefineField(f.first, f.last);
    if (!form_->Setup(request, width, split)) {
        form_ = nullptr;
        return false;
    }
    return true;
}

bool AwardsReportWriter::Failed()
{
    form_ = nullptr;
    excel_.reset();
    return false;
}

bool AwardsReportWriter::Blank()
{
    const bool ok = excel_ ? excel_->AddBlankLine() : form_ && form_->AddBlankLine();
    return ok || Failed();
}

bool AwardsReportWriter::Text(const QString& text, bool bold, bool underline)
{
    const bool ok = excel_ ? excel_->AddTextLine(text, bold, underline) : form_ && form_->AddTextLine(text);
    return ok || Failed();
}

bool AwardsReportWriter::Row(const QString& line, const QList<QVariant>& values, const QList<int32_t>& indexes)
{
    const bool ok = excel_ ? excel_->AddLinkedData(values, indexes) : form_ && form_->AddLinkedData(line, indexes);
    return ok || Failed();
}

void AwardsReportWriter::Completed(bool ok)
{
    if (excel_)
        excel_->Completed(ok);
    else if (form_)
        form_->Completed(ok);
    form_ = nullptr;
    excel_.reset();
}

namespace MAwards {

void MainSelectionReplace(const QList<int32_t>& lListed, ReportOptions& oRequest)
{
    if (lListed.size() <= 1)
        return;
    TavoDB::State& db = TavoDB::Get();
    std::shared_ptr<LogRecords>& main = db.oMainSelection;
    if (!main)
        main = std::make_shared<LogRecords>();
    main->SelectRecordsByIndexList(db.oLogDatabase.get(), lListed, LogRecords::SelectMain);
    oRequest.ResetSource();
}

}  // namespace MAwards
