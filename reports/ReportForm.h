#pragma once
// The text report window: receives a report line by line (kept in a ReportLineFile, not in memory),
// and when the report is complete shows it paged and scrollable in both directions, prints it, writes
// it to a text file, or any mix of these as the request says. Lines can be linked to log entries: a
// right click, or a double click, on a linked column moves the main window to that QSO.
//
// Call order (see ReportOptions.h): DefineField per linked field, Setup, the Add operations, Completed.
// Every window is made by MReports::ReportFormCreate and stays registered until its Cleanup.
//
// Controls: the text area "Box", the scroll bars "VScrollDisplay" and "HScrollDisplay", the status bar
// "StatusBar1" (panel 2 prints, panel 3 saves), the timer "Timer", the menu "MenuFile" with
// "ReqSaveAs", "ReqPrint" and "ReqExit".

#include "core/ScrollBarLong.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <utility>

class QLabel;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QTimer;
class ReportLineFile;
class ReportOptions;

class ReportForm : public QWidget {
    Q_OBJECT
public:
    ReportForm();
    ~ReportForm() override;

    QString sKey;
    int32_t lReportLines = 0;
    int32_t lReportItems = 0;
    // What the report says it did when a waiting close of the main window stopped it, as the window
    // closes with the program; empty: its count of lines. An owner with counts of its own sets them.
    QString sCountAtClose;

    void DefineField(int iFieldStart, int iFieldEnd);
    // The request is read again when the report completes and is shown; the owner keeps it meanwhile,
    // and the window keeps what it needs of it for the rest of its life.
    bool Setup(ReportOptions& oTheReportOptions, int iWidth, int iSplit);
    bool AddBlankLine();
    bool AddTextLine(const QString& sReportLine);
    bool AddData(const QString& sReportLine);
    // lDBIndexes[i - 1] belongs to linked field i; false, with nothing added, unless there is exactly
    // one index per linked field.
    bool AddLinkedData(const QString& sReportLine, const QList<int32_t>& lDBIndexes);
    bool Completed(bool bReportOK);
    // Closes and deletes the files, leaves the registry, and closes the window unless bDontUnload.
    void Cleanup(bool bDontUnload = false);

    bool ReportPrint();
    // An empty name asks for one; bSayCancel: a cancelled dialog is said (the file was the report's
    // destination, not the operator's own later choice).
    bool ReportSaveAs(const QString& sFileName, bool bSayCancel = false);

    // The caption of a page: title, and the range of items it shows unless that says nothing.
    static QString PageCaption(const QString& title, bool dontShowCount, int32_t items, int32_t first, int32_t last);

    // What the window shows (tests and the benchmark).
    int32_t TopLine() const { return lTopLine_; }
    int StartColumn() const { return iStartColumn_; }
    int LinesPerPage() const { return iLinesPerPage_; }
    bool HeadingsShown() const { return bShowHeadings_; }
    bool DisplayActive() const { return bDisplayActive_; }
    const QList<QString>& PageLines() const { return pageLines_; }
    QString TempFileName() const;
    QString IndexFileName() const { return sIndexFileName_; }
    int IndexFileNumber() const { return iIndexFileNumber_; }
    // The column (from 1) of the line under a point of the text area, horizontal scroll included.
    int ColumnAt(const QString& text, int x) const;
    // A click at a point of the text area, as the right button or a double click gives it.
    void LinkedEntryShow(const QPoint& point);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Box;
    friend class Box;

    bool ReportLineAdd(const QString& line, const QList<int32_t>& indexes, bool item);
    bool DisplayShow();
    bool DisplayLayout();
    bool DisplayPage();
    void DisplayLinePaint(class QPainter& painter, const QString& text, int y) const;
    void TopLineSet(int32_t line);
    void StartColumnSet(int column);
    void TimerTick();
    void DisplayKeyDown(int key, Qt::KeyboardModifiers modifiers);
    int32_t TopLineLast() const;

    // The request, until Completed has read the destination; what the window keeps of it.
    ReportOptions* request_ = nullptr;
    int iHelpID_ = 0;
    QString sTitle_;
    QStringList headings_;
    bool bDontShowItemCount_ = false;
    bool bCreateScreen_ = true;
    bool bCreatePrinter_ = false;
    bool bCreateFile_ = false;
    QString sCreateFileName_;

    int iWidth_ = 0;
    int iSplit_ = 0;
    int iWidestLine_ = 0;  // characters of the widest heading or line as printed
    QList<std::pair<int, int>> fields_;
    std::unique_ptr<ReportLineFile> lines_;
    bool bIndexOpen_ = false;
    QString sIndexFileName_;
    int iIndexFileNumber_ = 0;

    int32_t lTopLine_ = 1;
    int iStartColumn_ = 1;
    int iLinesPerPage_ = 1;
    int iLineHeight_ = 1;
    bool bShowHeadings_ = false;
    bool bDisplayActive_ = false;
    bool bFontFixed_ = true;
    double xColumnWidth_ = 1;
    bool bCleanedUp_ = false;
    QList<QString> pageLines_;
    QPoint lastMouseUp_;
    int designWidth_ = 0;

    Box* box_ = nullptr;
    QMenuBar* menu_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* printPanel_ = nullptr;
    QLabel* savePanel_ = nullptr;
    QTimer* timer_ = nullptr;
    ScrollBarLong scrollLong_;
};
