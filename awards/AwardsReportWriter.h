#pragma once
// The writer of an award report that lists QSOs: a text report window or a workbook sheet, chosen by
// the request's "Display data using Excel" box, with the lines each report adds to both. Every row of
// a workbook column is centred and auto-sized. After a failed add the writer has already thrown its
// report away, so Completed only reaches a writer that is still there.

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class ReportExcel;
class ReportForm;
class ReportOptions;

class AwardsReportWriter {
public:
    struct Column {
        QString name;
        QString title;
        int type;  // ReportExcel column types: 0 text, 2 date, 5 linked callsign, 6 frequency ...
        int width;
    };
    struct Linked {
        int first, last;  // columns of a linked field of the text lines
    };

    // A workbook with the columns, or a report window of the width and split with its linked fields;
    // false (no writer) when neither can be made or set up.
    bool OpenExcel(ReportOptions& request, const QList<Column>& columns);
    bool OpenText(ReportOptions& request, const QList<Linked>& fields, int width, int split);

    bool IsExcel() const { return bool(excel_); }
    bool Blank();
    bool Text(const QString& text, bool bold = false, bool underline = false);  // the styles: workbook only
    // One linked row: the text line for the window, the values for the workbook.
    bool Row(const QString& line, const QList<QVariant>& values, const QList<int32_t>& indexes);
    void Completed(bool ok);

private:
    bool Failed();

    ReportForm* form_ = nullptr;
    std::shared_ptr<ReportExcel> excel_;
};

namespace MAwards {

// Makes exactly the listed QSOs (a list from index 1, 0 unused) the main window's selection and lets
// the request forget the old position; nothing happens for an empty list.
void MainSelectionReplace(const QList<int32_t>& lListed, ReportOptions& oRequest);

}  // namespace MAwards
