/*
 * Adapts the workbook writer of the reports to the sheet interface of the LoTW validation report.
 * Install supplies a factory that gives a new sheet, or null when no writer can be had. The sheet
 * passes fields, rows and completion on to the writer, and its destructor cleans up a workbook
 * that was not completed.
 */
#include "app/TavoReportLinks.h"

#include "lotw/LoTWReport.h"
#include "reports/MReports.h"
#include "reports/ReportExcel.h"

namespace TavoReportLinks {

namespace {

// The validation report's sheet written by a registered workbook writer. Text rows are plain: neither
// bold nor underlined.
class LoTWSheet final : public LoTWReport::ExcelSheet {
public:
    // The writer is moved into the member first, so Reset has to go through writer_: the parameter
    // is empty by then.
    explicit LoTWSheet(std::shared_ptr<ReportExcel> writer) : writer_(std::move(writer)) { writer_->Reset(); }
    ~LoTWSheet() override
    {
        if (writer_)
            writer_->Cleanup();  // never completed: the unfinished workbook goes
    }

    void DefineField(const QString& sName, const QString& sTitle, int iType, bool bHidden, int iAlignment,
                     bool bAutoFit, int iWidth) override
    {
        writer_->DefineField(sName, sTitle, iType, bHidden, iAlignment, bAutoFit, iWidth);
    }
    bool Setup(ReportOptions& oRequest) override { return writer_ && writer_->Setup(oRequest, nullptr, nullptr); }
    bool AddBlankLine() override { return writer_ && writer_->AddBlankLine(); }
    bool AddTextLine(const QString& sText) override { return writer_ && writer_->AddTextLine(sText, false, false); }
    bool AddLinkedData(const QVariantList& vValues, const QList<int32_t>& lDBIndexes) override
    {
        return writer_ && writer_->AddLinkedData(vValues, lDBIndexes);
    }
    void Completed(bool bReportOK) override
    {
        if (writer_)
            writer_->Completed(bReportOK);
        // Giving up the writer marks the sheet as finished: the destructor then skips Cleanup, and
        // a later row call returns False.
        writer_.reset();
    }

private:
    std::shared_ptr<ReportExcel> writer_;
};

}  // namespace

void Install()
{
    LoTWReport::Seams().ExcelCreate = []() -> std::unique_ptr<LoTWReport::ExcelSheet> {
        std::shared_ptr<ReportExcel> writer = MReports::ReportExcelCreate();
        if (!writer)
            return nullptr;  // the registry has shown why
        return std::make_unique<LoTWSheet>(std::move(writer));
    };
}

}  // namespace TavoReportLinks
