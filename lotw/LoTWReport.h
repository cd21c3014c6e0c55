#pragma once
// The report that ends every LoTW validation run: the records that match no log entry, those with
// bad field values, those whose values conflict with the log, those LoTW has not confirmed (only in a
// report of every QSO), then a totals line. It goes to a text report (screen, printer or file, as
// asked) or to a workbook sheet; each line is linked to its log entry, and on request the main
// window's selection becomes the entries listed with a problem.
//
// Prepare runs before the record loop (its options dialog is the last chance to cancel), Write after
// it from LOTWReport and the counters, Complete in the run's clean-up whatever happened.

#include "lotw/LoTWRecord.h"

#include <QList>
#include <QVariantList>
#include <functional>
#include <memory>

class LogRecords;
class ReportForm;
class ReportOptions;

namespace LoTWReport {

// The workbook sheet as this report uses it. The composition root fills Seams().ExcelCreate once
// workbook reports exist; until then asking for Excel ends the run with a message.
class ExcelSheet {
public:
    virtual ~ExcelSheet() = default;
    // type 5 the linked column, 2 a date, 0 text; alignment -4108 centred.
    virtual void DefineField(const QString& sName, const QString& sTitle, int iType, bool bHidden, int iAlignment,
                             bool bAutoFit, int iWidth) = 0;
    virtual bool Setup(ReportOptions& oRequest) = 0;
    virtual bool AddBlankLine() = 0;
    virtual bool AddTextLine(const QString& sText) = 0;
    virtual bool AddLinkedData(const QVariantList& vValues, const QList<int32_t>& lDBIndexes) = 0;
    virtual void Completed(bool bReportOK) = 0;
};

struct Links {
    std::function<std::unique_ptr<ExcelSheet>()> ExcelCreate;
};
Links& Seams();

// One text report line: marker, call, date, time, band, mode and, when not empty, the problems.
QString TextLine(const QString& sMarker, const QString& sCall, const QString& sDate, const QString& sTime,
                 const QString& sBand, const QString& sMode, const QString& sProblems);
// The band column of a frequency text in MHz; empty outside every band.
QString BandOf(const QString& sFreqMHz);

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The options dialog and the writer; false when cancelled or the writer could not be set up.
    bool Prepare(bool bApply);
    // Writes the sections and totals; true when written to its end.
    bool Write(const LoTWRecord::Counters& counters);
    // Shows, prints or saves the report (when written), and puts the main window back.
    void Complete(bool bWritten);

private:
    bool Line(const QString& text, const QVariantList& values, int32_t index, bool linked);
    bool Blank();

    bool apply_ = false;
    bool excel_ = false;
    std::unique_ptr<ReportOptions> request_;
    std::shared_ptr<LogRecords> records_;
    class FormHolder;
    std::unique_ptr<FormHolder> form_;
    std::unique_ptr<ExcelSheet> sheet_;
};

}  // namespace LoTWReport
