/*
 * Collects a report line by line in a temporary record file and then delivers it to the screen,
 * the printer, a text file or a mix of these. The Add methods funnel into ReportLineAdd, and
 * Completed hands the finished lines to ReportSaveAs, ReportPrint and DisplayShow. On screen,
 * scroll bars, keys and the timer end in TopLineSet or StartColumnSet, which reload pageLines_
 * through DisplayPage; painting uses that list and does not read the file. bDisplayActive_ holds
 * back input until the first page is read and again after Cleanup. Cleanup takes effect once and
 * deletes the temporary files, so whatever needs the lines must run before it.
 */
#include "reports/ReportForm.h"

#include "core/FontInfo.h"
#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MWheel.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "platform/Twips.h"
#include "reports/MPrinter.h"
#include "reports/MReports.h"
#include "reports/ReportColumns.h"
#include "reports/ReportLineFile.h"
#include "reports/ReportOptions.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int kDesignWidth = 9600;   // twips
constexpr int kDesignHeight = 6300;
constexpr int kBar = 285;            // scroll and status bar thickness, twips
// The highest column that can stand at the left edge. It bounds the horizontal bar, the arrow keys
// and StartColumnSet alike, so the three have to agree.
constexpr int kColumnsMax = 300;

// Drops blanks at the end only: leading blanks hold the column positions and stay. A text of
// nothing but blanks becomes empty.
QString RightTrimmed(const QString& text)
{
    int end = int(text.size());
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

}  // namespace

// The text area: draws the lines DisplayPage read, and passes clicks on to the window.
class ReportForm::Box : public QWidget {
public:
    explicit Box(ReportForm& form) : QWidget(&form), form_(form)
    {
        setObjectName(QStringLiteral("Box"));
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        setPalette(palette);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // The rows drawn here must match what DisplayLayout reserves and LinkedEntryShow subtracts:
    // the headings, one blank row, then the page. With 2 headings the first report line is in the
    // fourth row. A change to one of the three places needs the same change in the others, or
    // clicks land on the wrong line.
    void paintEvent(QPaintEvent*) override
    {
        // Before the first page is read there is nothing to draw, not even the headings.
        if (!form_.bDisplayActive_ && form_.pageLines_.isEmpty())
            return;
        QPainter painter(this);
        painter.setFont(font());
        int y = 0;
        if (form_.bShowHeadings_) {
            // Headings go through the same painter as the lines, so they move sideways together
            // with the columns below them.
            for (const QString& heading : form_.headings_) {
                form_.DisplayLinePaint(painter, heading, y);
                y += form_.iLineHeight_;
            }
            y += form_.iLineHeight_;
        }
        for (const QString& line : form_.pageLines_) {
            form_.DisplayLinePaint(painter, line, y);
            y += form_.iLineHeight_;
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        form_.lastMouseUp_ = event->position().toPoint();
        if (event->button() == Qt::RightButton)
            form_.LinkedEntryShow(form_.lastMouseUp_);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            form_.LinkedEntryShow(event->position().toPoint());
    }

private:
    ReportForm& form_;
};

ReportForm::ReportForm() : lines_(std::make_unique<ReportLineFile>())
{
    setObjectName(QStringLiteral("ReportForm"));
    // Closing the window destroys it. Cleanup hides the window instead of closing it, which is why
    // it has to call deleteLater itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Display"));
    box_ = new Box(*this);
    menu_ = new QMenuBar(this);
    QMenu* file = menu_->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction* saveAs = file->addAction(QStringLiteral("Save &As..."));
    saveAs->setObjectName(QStringLiteral("ReqSaveAs"));
    file->addSeparator();
    QAction* print = file->addAction(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("ReqPrint"));
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("ReqExit"));
    connect(saveAs, &QAction::triggered, this, [this] { ReportSaveAs(QString()); });
    connect(print, &QAction::triggered, this, [this] { ReportPrint(); });
    connect(exit, &QAction::triggered, this, &QWidget::close);

    vScroll_ = new QScrollBar(Qt::Vertical, this);
    vScroll_->setObjectName(QStringLiteral("VScrollDisplay"));
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    hScroll_->setObjectName(QStringLiteral("HScrollDisplay"));
    // The bars refuse the focus so that the text area keeps it; keys the text area doesn't handle
    // travel up to keyPressEvent of this window.
    for (QScrollBar* bar : {vScroll_, hScroll_})
        bar->setFocusPolicy(Qt::NoFocus);
    hScroll_->setRange(1, kColumnsMax);
    hScroll_->setPageStep(25);
    // Moves made by the program itself also raise valueChanged. bScrollIgnore is set around those,
    // so only a move by the operator changes the top line here.
    connect(vScroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (bDisplayActive_ && !scrollLong_.bScrollIgnore)
            TopLineSet(scrollLong_.PostionToValue(value));
    });
    connect(hScroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (bDisplayActive_)
            StartColumnSet(value);
    });

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setContentsMargins(0, 0, 0, 0);
    QFont small = statusBar_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    statusBar_->setFont(small);
    printPanel_ = new QLabel(QStringLiteral("Print"), statusBar_);
    printPanel_->setObjectName(QStringLiteral("Panel2"));
    printPanel_->setToolTip(QStringLiteral("Print Report"));
    savePanel_ = new QLabel(QStringLiteral("Save"), statusBar_);
    savePanel_->setObjectName(QStringLiteral("Panel3"));
    savePanel_->setToolTip(QStringLiteral("Save Report As..."));
    // The two panels are placed by DisplayLayout, beside the horizontal scroll bar.
    for (QLabel* panel : {printPanel_, savePanel_}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        panel->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal; eventFilter watches for the mouse button release
        // instead.
        panel->installEventFilter(this);
    }

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer"));
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &ReportForm::TimerTick);

    designWidth_ = Twips::ToPixelsX(kDesignWidth);
    resize(designWidth_, Twips::ToPixelsY(kDesignHeight));
    MFormSetup::FormPlace(this, -1, 0, 0, 0);
    MWheel::FormHook(this, vScroll_, 3);
}

ReportForm::~ReportForm()
{
    MWheel::FormUnhook(this);
    Cleanup(true);
}

QString ReportForm::TempFileName() const
{
    return lines_->Path();
}

// Columns count from 1 and both ends belong to the field. Setup opens the index with the number of
// fields defined so far, so fields must all be defined before it.
void ReportForm::DefineField(int iFieldStart, int iFieldEnd)
{
    fields_.append({iFieldStart, iFieldEnd});
}

// Copies what the window needs from the request, resets the counts and opens the line file. The
// request itself is only pointed to, and must stay alive until Completed has read it again.
bool ReportForm::Setup(ReportOptions& oTheReportOptions, int iWidth, int iSplit)
{
    QString name;
    try {
        iHelpID_ = oTheReportOptions.iHelpID;
        MHelp::HelpContextSet(this, iHelpID_);
        sTitle_ = oTheReportOptions.sTitle;
        headings_ = oTheReportOptions.Headings();
        bDontShowItemCount_ = oTheReportOptions.bDontShowItemCount;
        request_ = &oTheReportOptions;
        iWidth_ = iWidth;
        iSplit_ = iSplit;
        // The printer needs the widest line before the first one is printed, so it is tracked from
        // here on, starting with the headings, and ReportLineAdd raises it as lines arrive.
        iWidestLine_ = 0;
        for (const QString& heading : headings_)
            iWidestLine_ = std::max(iWidestLine_, int(RightTrimmed(heading).size()));
        lReportLines = 0;
        lReportItems = 0;
        bIndexOpen_ = false;
        name = MFiles::TempFileName();
        if (name.isEmpty() || !lines_->Open(name, iWidth)) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't open temporary file ") + name,
                                      RtError::Make(RtErr::PathFileAccess), QStringLiteral("Start Report"));
            return false;
        }
        // An index is opened only for a report with linked fields. If it can't be opened, the
        // report still runs, but bIndexOpen_ stays false and clicks on its lines do nothing.
        if (!fields_.isEmpty())
            bIndexOpen_ = MReports::ReportIndexOpen(int(fields_.size()), sIndexFileName_, iIndexFileNumber_);
        // Wide reports get a window one seventh wider, for example 800 pixels in place of 700. A
        // maximized window keeps its size.
        if (iWidth >= 100 && !isMaximized())
            resize(designWidth_ + designWidth_ / 7, height());
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't start report"), QStringLiteral("Start Report"));
        return false;
    }
}

// Every Add method ends here. A failure is reported and the whole report is given up through
// Cleanup, so after false there is no line file left to add to.
bool ReportForm::ReportLineAdd(const QString& line, const QList<int32_t>& indexes, bool item)
{
    try {
        // Counted before the write, so the first item gets number 1. Item number 0 is stored for
        // text and blank lines and tells DisplayPage to leave them out of the range in the
        // caption.
        ++lReportLines;
        if (item)
            ++lReportItems;
        lines_->Append(item ? lReportItems : 0, line);
        // Measured as it will be printed: cut to the report width, as the line file does, and
        // without trailing blanks. A line of "AB" and ten blanks counts as 2.
        iWidestLine_ = std::max(iWidestLine_, int(RightTrimmed(line.left(iWidth_)).size()));
        // Written for text and blank lines too, with an empty list of indexes, because
        // LinkedEntryShow looks entries up by line number and not by item number. Skipping a line
        // here would shift the links of the lines after it.
        if (bIndexOpen_ && !MReports::ReportIndexWrite(iIndexFileNumber_, int(fields_.size()), indexes))
            throw RtException(RtErr::DeviceIO);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't add entry to report"), QStringLiteral("Display Report"));
        Cleanup(false);
        return false;
    }
}

bool ReportForm::AddBlankLine()
{
    return ReportLineAdd(QString(), {}, false);
}

// Counts as a line but not as an item, so it takes up a row without changing the item numbers in
// the caption.
bool ReportForm::AddTextLine(const QString& sReportLine)
{
    return ReportLineAdd(sReportLine, {}, false);
}

bool ReportForm::AddData(const QString& sReportLine)
{
    return ReportLineAdd(sReportLine, {}, true);
}

bool ReportForm::AddLinkedData(const QString& sReportLine, const QList<int32_t>& lDBIndexes)
{
    if (lDBIndexes.size() != fields_.size())
        return false;
    return ReportLineAdd(sReportLine, lDBIndexes, true);
}

// Ends the adding and sends the report to its destinations. The file and the printer come before
// the screen, because without a screen the final Cleanup deletes the lines they read.
bool ReportForm::Completed(bool bReportOK)
{
    try {
        // The owner may have changed the headings or the destination since Setup.
        if (request_) {
            headings_ = request_->Headings();
            bCreateScreen_ = request_->bCreateScreen;
            bCreatePrinter_ = request_->bCreatePrinter;
            bCreateFile_ = request_->bCreateFile;
            sCreateFileName_ = request_->sCreateFileName;
            // From here on the owner may destroy the request; a second call would go by the
            // copies.
            request_ = nullptr;
        }
        LogWindowLink::Current().LogComment(QString(), LogWindowLink::CommentPosition);
        // A report given up by its owner is thrown away without output, and that counts as a
        // successful end.
        if (!bReportOK) {
            Cleanup(false);
            return true;
        }
        LongWork::CountSay(sCountAtClose.isEmpty()
                               ? QStringLiteral("%1 report lines made before the report was stopped").arg(lReportLines)
                               : sCountAtClose,
                           sTitle_);
        if (bCreateFile_)
            ReportSaveAs(sCreateFileName_, true);
        if (bCreatePrinter_)
            ReportPrint();
        // The line file is closed once Cleanup has run, for example after a failed add, and then
        // there is nothing to show.
        if (bCreateScreen_ && lines_->IsOpen())
            DisplayShow();
        else
            Cleanup(false);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't end report"), QStringLiteral("Display Report"));
        Cleanup(false);
        return false;
    }
}

// Prepares the font and the layout, shows the window and reads the first page. bDisplayActive_
// stays false until all of that has worked, so resize and scroll events raised on the way don't
// start a page of their own.
bool ReportForm::DisplayShow()
{
    try {
        bDisplayActive_ = false;
        lTopLine_ = 1;
        iStartColumn_ = 1;
        scrollLong_.Setup(vScroll_, lReportLines);
        FontInfo& font = *TavoInfo::Current().oReportFont;
        if (!font.SetObjectFont(box_)) {
            Cleanup(false);
            return false;
        }
        const QFontMetricsF metrics(box_->font(), box_);
        // The widest and one of the narrowest characters having the same width is taken as a sign
        // of a fixed-pitch font. DisplayLinePaint then draws a line in one piece instead of
        // aligning its words one by one.
        bFontFixed_ = metrics.horizontalAdvance(QLatin1Char('W')) == metrics.horizontalAdvance(QLatin1Char('.'));
        xColumnWidth_ = metrics.horizontalAdvance(QLatin1Char('0'));
        if (!DisplayLayout())
            return false;
        show();
        box_->setFocus();
        if (!DisplayPage())
            return false;
        bDisplayActive_ = true;
        timer_->start();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display report"), QStringLiteral("Display Report/Show"));
        Cleanup(false);
        return false;
    }
}

// The highest top line that still fills the page: with 100 lines and 20 to a page it is 81. A
// report shorter than the page gives 1.
int32_t ReportForm::TopLineLast() const
{
    return std::max<int32_t>(1, lReportLines - iLinesPerPage_ + 1);
}

// Places the controls and works out how many lines fit. It reads no lines, so its callers follow
// it with DisplayPage. iLinesPerPage_ must be final before the scroll bar is set up, since
// TopLineLast depends on it.
bool ReportForm::DisplayLayout()
{
    // A minimized window has no useful size; the last layout stays in force until it is restored.
    if (isMinimized())
        return true;
    try {
        const int bar = Twips::ToPixelsY(kBar);
        const int menu = menu_->sizeHint().height();
        menu_->setGeometry(0, 0, width(), menu);
        iLineHeight_ = std::max(1, QFontMetrics(box_->font(), box_).height());
        setMinimumHeight(menu + 3 * iLineHeight_ + bar);
        const int clientWidth = width();
        const int clientHeight = std::max(0, height() - menu);
        const int textHeight = std::max(0, clientHeight - bar);
        iLinesPerPage_ = std::max(1, textHeight / iLineHeight_);
        const int headings = int(headings_.size());
        // Headings are shown only if at least one report line still fits below them and their
        // blank row. With room for 30 rows and 2 headings, 27 lines remain; with room for 3 rows
        // the headings are left out.
        bShowHeadings_ = headings > 0 && headings + 1 < iLinesPerPage_;
        if (bShowHeadings_)
            iLinesPerPage_ -= headings + 1;
        if (lReportLines > iLinesPerPage_) {
            vScroll_->setGeometry(clientWidth - bar, menu, bar, textHeight);
            // Setting the range and the position can move the bar, and without the flag that would
            // come back as a scroll by the operator in the middle of the layout.
            scrollLong_.bScrollIgnore = true;
            scrollLong_.Setup(vScroll_, TopLineLast());
            scrollLong_.SetPosition(lTopLine_);
            // The bar's own steps may stand for several lines, so a page is converted to bar
            // steps: 30 lines with a multiplier of 4 give 7. It never drops below 1, or a click in
            // the trough would not move the page.
            vScroll_->setPageStep(std::max(1, int(iLinesPerPage_ / scrollLong_.xScrollMultiplier)));
            scrollLong_.bScrollIgnore = false;
            vScroll_->show();
            box_->setGeometry(0, menu, clientWidth - bar, textHeight);
        } else {
            vScroll_->hide();
            box_->setGeometry(0, menu, clientWidth, textHeight);
        }
        // The Print and Save panels take the right end of the status bar, as wide as their captions need
        // and at least half of the 1000 twips left of the scroll bar each; the scroll bar takes the rest.
        statusBar_->setGeometry(0, menu + textHeight, clientWidth, bar);
        // Works from the right edge inward: Save ends up outermost, Print to its left, and what
        // remains of left is the width of the scroll bar.
        int left = clientWidth;
        for (QLabel* panel : {savePanel_, printPanel_}) {
            const int width = std::max(Twips::ToPixelsX(500), panel->fontMetrics().horizontalAdvance(panel->text()) +
                                                                   2 * panel->frameWidth() + 2 * panel->margin() + 8);
            left -= width;
            panel->setGeometry(left, 0, width, bar);
        }
        hScroll_->setGeometry(0, menu + textHeight, std::max(0, left), bar);
        // The status bar was created later and covers the same strip, so it would otherwise lie on
        // top of the scroll bar.
        hScroll_->raise();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't set up report display"), QStringLiteral("Display Report"));
        Cleanup(false);
        return false;
    }
}

// Reloads the lines from lTopLine_ on and renews the caption. Only one page is held in memory,
// whatever the length of the report.
bool ReportForm::DisplayPage()
{
    try {
        pageLines_.clear();
        // Item numbers of the first and last data line on the page. Both stay 0 on a page of text
        // and blank lines only, and PageCaption then gives no range.
        int32_t first = 0;
        int32_t last = 0;
        for (const ReportLineFile::Line& line : lines_->Read(lTopLine_, iLinesPerPage_)) {
            pageLines_.append(line.sText);
            if (line.lItem != 0) {
                if (first == 0)
                    first = line.lItem;
                last = line.lItem;
            }
        }
        setWindowTitle(PageCaption(sTitle_, bDontShowItemCount_, lReportItems, first, last));
        box_->update();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display report screen"), QStringLiteral("Display Report/Screen"));
        Cleanup(false);
        return false;
    }
}

// With 200 items, a page of 21 to 40 gives " Log, 21 - 40 of 200" for the title "Log", and a page
// of 181 to 200 gives " Log, 181 - 200  (End)". The title stands alone when the page holds all
// items, a single one or none.
QString ReportForm::PageCaption(const QString& title, bool dontShowCount, int32_t items, int32_t first, int32_t last)
{
    QString caption = QLatin1Char(' ') + title;
    if (dontShowCount || items == 0 || first == last || (first == 1 && last == items))
        return caption;
    caption += QStringLiteral(", ") + QString::number(first) + QStringLiteral(" - ") + QString::number(last);
    caption += last == items ? QStringLiteral("  (End)") : QStringLiteral(" of ") + QString::number(items);
    return caption;
}

// Draws one line from iStartColumn_ on. Lines that end before that column leave their row empty.
void ReportForm::DisplayLinePaint(QPainter& painter, const QString& text, int y) const
{
    if (text.isEmpty() || text.size() < iStartColumn_)
        return;
    const QFontMetricsF metrics(painter.font(), box_);
    const double baseline = y + metrics.ascent();
    // Plain drawing is enough when each character has the same width, or when the columns before
    // the split are already scrolled out of view.
    if (bFontFixed_ || iSplit_ < iStartColumn_) {
        painter.drawText(QPointF(0, baseline), text.mid(iStartColumn_ - 1));
        return;
    }
    // The split is counted in the whole line, but the text now begins at the first visible column.
    // A split at 40 with column 11 at the left edge becomes 30.
    const QString shown = text.mid(iStartColumn_ - 1);
    const ReportColumns::Line line =
        ReportColumns::Split(shown, iSplit_ - iStartColumn_ + 1, TavoInfo::Current().bEuroDate);
    double x = 0;
    for (const ReportColumns::Word& word : line.words) {
        const double width = metrics.horizontalAdvance(word.sText);
        x = ReportColumns::WordLeft(word, xColumnWidth_, width);
        painter.drawText(QPointF(x, baseline), word.sText);
        x += width;
    }
    painter.drawText(QPointF(x, baseline), line.sTail);
}

// Measures ever longer beginnings of the visible text until one reaches x, which works for
// proportional fonts too. With column 11 at the left edge, a point within the third visible
// character gives 10 + 3 = 13. A point beyond the end of the text gives 1.
int ReportForm::ColumnAt(const QString& text, int x) const
{
    // Measured from the first column shown, so that a scrolled line gives the column under the pointer.
    const QFontMetricsF metrics(box_->font(), box_);
    const QString shown = text.mid(iStartColumn_ - 1);
    for (int n = 1; n <= shown.size(); ++n)
        if (metrics.horizontalAdvance(shown.left(n)) >= x)
            return iStartColumn_ - 1 + n;
    return 1;
}

// Turns a point into a line and a column, and the column into a linked field. Clicks on the
// headings, their blank row or a column outside the fields do nothing.
void ReportForm::LinkedEntryShow(const QPoint& point)
{
    if (fields_.isEmpty() || !bIndexOpen_)
        return;
    try {
        int row = point.y() / iLineHeight_;
        if (bShowHeadings_)
            row -= int(headings_.size()) + 1;
        if (row < 0)
            return;
        const int32_t line = std::min<int32_t>(row + lTopLine_, lReportLines);
        const QList<ReportLineFile::Line> read = lines_->Read(line, 1);
        if (read.isEmpty())
            return;
        const int column = ColumnAt(read.first().sText, point.x());
        // Fields are numbered from 1 and the first match wins. With fields 1 to 10 and 11 to 20,
        // column 13 gives field 2.
        for (int field = 1; field <= fields_.size(); ++field) {
            if (fields_[field - 1].first <= column && column <= fields_[field - 1].second) {
                MReports::ReportIndexGoToEntry(iIndexFileNumber_, line, field);
                return;
            }
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't find log record"), QStringLiteral("Load Record"));
    }
}

// Brings the line into range first and then compares. The timer calls this on each tick, and
// without the early return the page would be read from the file again every time.
void ReportForm::TopLineSet(int32_t line)
{
    line = std::clamp<int32_t>(line, 1, TopLineLast());
    if (line == lTopLine_)
        return;
    lTopLine_ = line;
    DisplayPage();
}

void ReportForm::StartColumnSet(int column)
{
    column = std::clamp(column, 1, kColumnsMax);
    if (column == iStartColumn_)
        return;
    iStartColumn_ = column;
    DisplayPage();
}

// Picks up the position of the bars ten times a second, in addition to their signals. A hidden
// vertical bar is skipped, as its value says nothing about a report that fits on one page.
void ReportForm::TimerTick()
{
    if (!bDisplayActive_)
        return;
    if (vScroll_->isVisible())
        TopLineSet(scrollLong_.PostionToValue(vScroll_->value()));
    StartColumnSet(hScroll_->value());
}

// Works on plain keys only; with Shift, Ctrl or Alt held nothing happens. Escape ends the window
// through Cleanup. Left and Right just move the bar, and its signal then sets the column.
void ReportForm::DisplayKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!bDisplayActive_ || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    int32_t top = lTopLine_;
    switch (key) {
    case Qt::Key_Escape: Cleanup(false); return;
    case Qt::Key_PageUp: top -= iLinesPerPage_; break;
    case Qt::Key_PageDown: top += iLinesPerPage_; break;
    case Qt::Key_Up: top -= 1; break;
    case Qt::Key_Down: top += 1; break;
    case Qt::Key_Home: top = 1; break;
    case Qt::Key_End: top = lReportLines; break;
    case Qt::Key_Right: hScroll_->setValue(std::min(hScroll_->value() + 1, kColumnsMax)); return;
    case Qt::Key_Left: hScroll_->setValue(std::max(hScroll_->value() - 1, 1)); return;
    default: return;
    }
    top = std::clamp<int32_t>(top, 1, TopLineLast());
    // The bar follows the key silently, and the exact line is set afterwards. Going by the bar's
    // signal could give a different line where one step stands for several.
    scrollLong_.bScrollIgnore = true;
    scrollLong_.SetPosition(top);
    scrollLong_.bScrollIgnore = false;
    TopLineSet(top);
}

void ReportForm::keyPressEvent(QKeyEvent* event)
{
    DisplayKeyDown(event->key(), event->modifiers());
}

void ReportForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (bDisplayActive_ && DisplayLayout()) {
        // A taller window lowers the last possible top line. At the end of 100 lines, growing from
        // 20 to 40 lines a page moves the top from 81 to 61, so the page stays full.
        lTopLine_ = std::clamp<int32_t>(lTopLine_, 1, TopLineLast());
        DisplayPage();
    }
}

// Cleanup is told not to unload, because the window is already closing and deletes itself
// afterwards. The destructor calls Cleanup again, which then does nothing.
void ReportForm::closeEvent(QCloseEvent* event)
{
    MWheel::FormUnhook(this);
    Cleanup(true);
    event->accept();
}

bool ReportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == printPanel_)
            ReportPrint();
        else if (watched == savePanel_)
            ReportSaveAs(QString());
    }
    return QWidget::eventFilter(watched, event);
}

// Reads the lines in blocks of 500, so a long report is not loaded as a whole, and stops at the
// first line the printer refuses. True means that each line and the end of the job went through.
bool ReportForm::ReportPrint()
{
    bool printed = false;
    try {
        // A copy: the job may print the report in a smaller size so that its widest line fits.
        const FontInfo* setting = TavoInfo::Current().oPrinterFont.get();
        FontInfo lineFont = setting ? *setting : FontInfo();
        if (MPrinter::PrinterStart(headings_, iSplit_, &lineFont, iWidestLine_)) {
            printed = true;
            for (int32_t first = 1; printed && first <= lReportLines; first += 500) {
                for (const ReportLineFile::Line& line : lines_->Read(first, 500)) {
                    if (!MPrinter::PrintLine(RightTrimmed(line.sText), lineFont)) {
                        printed = false;
                        break;
                    }
                }
            }
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't print report"), QStringLiteral("Print Report"));
        printed = false;
    }
    RtError unfinished;
    // Reached on every path, also after an exception or a failed start, so that a job begun is not
    // left open. A failure here turns a printed report into a failed one.
    if (!MPrinter::PrinterEnd(&unfinished)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't print report"), unfinished, QStringLiteral("Print Report"));
        printed = false;
    }
    return printed;
}

// Gathers the complete text before anything is written, so a failure while reading the lines
// leaves an existing target file as it was.
bool ReportForm::ReportSaveAs(const QString& sFileName, bool bSayCancel)
{
    QString name = sFileName;
    try {
        if (name.isEmpty()) {
            const int flags = MFiles::FlagCheckExists | MFiles::FlagAskReplace | MFiles::FlagFullPath |
                              MFiles::FlagNoLogFiles | MFiles::FlagSaveDialog;
            if (!MFiles::FileDialogOpen(flags, ProgramOptions::Current().sDataAreaName, name,
                                        QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"), nullptr,
                                        WindowRegistry::Current().oLogForm, QStringLiteral("Save Report As..."),
                                        QStringLiteral("txt"))) {
                if (bSayCancel)
                    MReports::FileNotChosenSay(QStringLiteral("report"), QStringLiteral("Save Report As..."));
                return false;
            }
        }
        // A value's tab or other control character goes into the file as a blank.
        QStringList text;
        for (const QString& heading : headings_)
            text.append(MStrings::ControlsAsBlanks(heading));
        // One blank line separates the headings from the report, as on the screen.
        if (!headings_.isEmpty())
            text.append(QString());
        // Controls become blanks before the trimming, so a tab at the end of a line disappears
        // with the other trailing blanks.
        for (int32_t first = 1; first <= lReportLines; first += 500)
            for (const ReportLineFile::Line& line : lines_->Read(first, 500))
                text.append(RightTrimmed(MStrings::ControlsAsBlanks(line.sText)));
        RtError error;
        if (!TextFile::WriteLines(name, text, &error))
            throw RtException(error);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't save report as '") + name + QLatin1Char('\''),
                                  QStringLiteral("Save Report As..."));
        return false;
    }
}

// Reached from errors, Escape, closing and the destructor, often more than once for a window; the
// flag lets only the first call do the work. It is set before the other steps, so a call made
// during them returns at once.
void ReportForm::Cleanup(bool bDontUnload)
{
    if (bCleanedUp_)
        return;
    bCleanedUp_ = true;
    bDisplayActive_ = false;
    timer_->stop();
    lines_->Remove();
    if (bIndexOpen_) {
        MReports::ReportIndexClose(sIndexFileName_, iIndexFileNumber_);
        bIndexOpen_ = false;
    }
    MReports::ReportFormRemove(sKey);
    // The object is deleted later and not at once, because the methods that call this are still
    // running on it.
    if (!bDontUnload) {
        MWheel::FormUnhook(this);
        hide();
        deleteLater();
    }
}
