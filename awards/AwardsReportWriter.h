#pragma once
// The writer of an award report that goes either into a text report window or into a workbook: one set
// of calls for both, so that a report says once what a line holds. A writer whose add fails has already
// shown its message and thrown its report away; the helper then lets go of it, so that Complete never
// touches a report that is gone.

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class LogRecords;
class ReportExcel;
class ReportForm;
class ReportOptions;

class AwardsReportWriter {
public:
    // One workbook column: name and title, its type (0 text, 5 linked callsign) and width; centred,
    // shown and auto-sized as every award sheet has them.
    struct Column {
        QString sName;
        QString sTitle;
        int iType = 0;
        int iWidth = 8;
    };

    // Sets up the workbook with its columns, or the text window with its width, linked fields (first and
    // last character of each) and split (0: the width). False when the writer could not be made.
    bool ExcelStart(ReportOptions& request, const QList<Column>& columns);
    bool TextStart(ReportOptions& request, int width, const QList<std::pair<int, int>>& fields = {}, int split = 0);

    bool IsExcel() const { return bool(excel_); }
    bool IsOpen() const { return excel_ || text_; }
    int ExcelFieldCount() const;

    bool Blank();
    // A text line; bold and underline apply in the workbook only.
    bool Text(const QString& line, bool bold, bool underline);
    // A data line: the text form or the workbook cells, whichever the writer takes.
    bool Data(const QString& line, const QList<QVariant>& cells);
    bool Linked(const QString& line, const QList<QVariant>& cells, const QList<int32_t>& indexes);

    // The band-mode heading of a section. Workbook: a blank row, the lead and the name in bold and
    // underlined, a blank row. Text: a blank line unless it is the first section, "   Band/Mode: " and
    // the name, a line of "=" under it as long, a blank line.
    bool SectionHeader(const QString& excelLead, const QString& name, bool first);

    // Completes whichever report is still held.
    void Complete(bool ok);
    // Runs a report's body: a throw is shown (failure text, title) and counts as a failure; then the report
    // held is completed and the request, once made, finished. The body's result.
    bool RunAndComplete(const std::function<bool()>& body, const std::unique_ptr<ReportOptions>& request,
                        std::shared_ptr<LogRecords>& records, const QString& failure, const QString& title);

    // Makes the listed QSOs (elements 1 on; element 0 is not used) the main window's selection and has
    // the request forget the position it would otherwise put the window back to. An empty list changes
    // nothing.
    static void MainSelectionReplace(const QList<int32_t>& lDBIndexes, ReportOptions& request);

private:
    bool Kept(bool ok);

    ReportForm* text_ = nullptr;
    std::shared_ptr<ReportExcel> excel_;
};
