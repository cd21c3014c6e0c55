/*
 * Fills a table with the stored spots and keeps it current while the window is open. Setup reads
 * the settings and calls GridRedraw, which clears the model and lets Refill read the alert history
 * backwards; Refill and the live path through SpotAdd both end in AddSpot, which applies filters,
 * row limit and column widths. Refill handles events as it goes, so redrawAgain_ and unloaded_
 * tell a running refill to start over or stop. Filtering happens as rows are added, so a changed
 * filter needs a redraw. Unload writes geometry and widths back once.
 */
#include "spots/SpotHistory.h"

#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MFormSetup.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/MWheel.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/Twips.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/AlertHistory.h"
#include "spots/SpotHistoryInfo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <cmath>

using namespace SpotHistoryRows;

namespace {

// Refill handles waiting events after this many records read, counting those a filter drops, so
// the window keeps responding on a long history.
constexpr int kYieldEvery = 20;
constexpr long kMinWidthTwips = 1500;
constexpr long kMinHeightTwips = 2000;

// SampleWidth indexes this with the column number, so the entries must stand in the grid's column
// order. The blanks round a text count towards the width.
const char* const kSamples[kColumns] = {" 00/00/00 ", " 0000 ",    " 3B8/QA0CCC/P ", "",         " 00000000.000 ",
                                        "",           " CLOVER ",  " VP8/SH ",       " Country Name ", " Heading ",
                                        " QA0CCC/1 ", " Needed ", " Comment "};

// Joins the names of the active filters with a plus: callsign and mode together give "Call+Mode
// Filter On" between blanks.
QString StatusFilterText(const Filters& f)
{
    QStringList on;
    if (f.bFilterCall)
        on << QStringLiteral("Call");
    if (f.bFilterBand)
        on << QStringLiteral("Band");
    if (f.bFilterMode)
        on << QStringLiteral("Mode");
    if (on.isEmpty())
        return QStringLiteral("  Filters Off  ");
    return QStringLiteral("  ") + on.join(QLatin1Char('+')) + QStringLiteral(" Filter On   ");
}

// Runs body; a failure is shown with the message and gives false.
template <typename Body>
bool Reported(const char* message, const char* title, Body&& body)
{
    return MMsgBox::Guarded(QString::fromLatin1(message), QString::fromLatin1(title), std::forward<Body>(body));
}

}  // namespace

// Builds and connects the widgets but reads neither settings nor spots; that waits for Setup, and
// the grid stays hidden until then.
SpotHistory::SpotHistory(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("SpotHistory"));
    setWindowTitle(QStringLiteral(" Spots History"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    model_ = new SpotHistoryModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("SpotGrid"));
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    grid_->setShowGrid(true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->setVisible(false);
    // Keys typed in the grid reach eventFilter first, which gives Enter its meaning and offers
    // other keys to GridKey.
    grid_->installEventFilter(this);
    setCentralWidget(grid_);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    setStatusBar(bar);
    MStatBar::PanelsAdd(bar, 6);
    for (int n = 1; n <= 6; ++n) {
        // A QLabel has no click signal, so eventFilter turns a left button release on panels 2 to
        // 4 into StatusPanelClick.
        QLabel* panel = MStatBar::Panel(this, n);
        panel->installEventFilter(this);
        if (n >= 2 && n <= 5)
            panel->setMinimumWidth(Twips::ToPixelsX(1000));
        panel->setVisible(n == 1);
    }
    MStatBar::Panel(this, 1)->setMinimumWidth(Twips::ToPixelsX(1000));
    bar->installEventFilter(this);  // its layout requests: the window keeps room for every panel
    // Item finds the actions by object name, so the menus must exist before Setup calls the
    // setters that tick them.
    MenusBuild();
    MHelp::HelpContextSet(this, kHelpContext);

    // Row -1 stands for the heading, which GridClick takes as a request to sort by that column.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { GridClick(-1, column); });
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { GridClick(i.row(), i.column()); });
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { GridDoubleClick(i.row(), i.column()); });
    connect(grid_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return;
        // The index is invalid over the empty space below the last row, where there is no spot to
        // build a menu for.
        const QModelIndex index = grid_->indexAt(at);
        if (index.isValid())
            PopupDisplay(index.row(), index.column());
    });
}

SpotHistory::~SpotHistory()
{
    // Covers a window deleted without a close event; after one, Unload has already run and returns
    // at once.
    Unload();
}

bool SpotHistory::SpotAdd(const AlertRef& spot)
{
    // A null reference counts as handled. The live path asks for sorting and scrolling per spot,
    // while Refill does both once at its end.
    return !spot || AddSpot(*spot, true);
}

// Settings come first, then geometry, panels and filters, and the grid is filled once near the
// end. If a step fails, bLoading stays true and Unload then writes nothing over the stored
// settings.
bool SpotHistory::Setup()
{
    bLoading = true;
    const bool ok = Reported("Can't initialize spots history window", "Spots History", [this] {
        sSortKey = QStringLiteral("DATE/TIME");
        SpotHistoryInfo& info = SpotHistoryInfo::Current();
        if (!info.SpotHistoryConfigRead(ProgramOptions::Current().sDataAreaName))
            return false;
        info.FilterCallsGet(filters_.sFilterCalls);
        // A height of 0 is taken as no stored size and must be replaced before WindowSetup uses
        // it.
        if (info.lWindowHeight == 0) {
            info.lWindowHeight = 6000;
            info.lWindowWidth = 8000;
        }
        setMinimumSize(Twips::ToPixelsX(kMinWidthTwips), Twips::ToPixelsY(kMinHeightTwips));
        MCommon::WindowSetup(this, info.lWindowTop, info.lWindowLeft, info.lWindowHeight, info.lWindowWidth);
        // The coding matches what Unload stores: 1 minimized, 2 maximized, otherwise normal.
        setWindowState(info.iWindowState == 1   ? Qt::WindowMinimized
                       : info.iWindowState == 2 ? Qt::WindowMaximized
                                                : Qt::WindowNoState);
        MStatBar::StatusBarStartup(this);
        MStatBar::Panel(this, 2)->setText(QStringLiteral("Clear"));
        PanelFit(2);
        MStatBar::Panel(this, 2)->setVisible(true);
        MStatBar::Panel(this, 4)->setVisible(true);
        AutoScrollSet(true);
        MStatBar::Panel(this, 3)->setVisible(true);
        // Each opening starts with the three filters off. The second argument holds back a redraw
        // per filter, so the history is read once, by the GridRedraw below.
        BandFilterSet(false, true);
        ModeFilterSet(false, true);
        CallFilterSet(false, true);
        GridRedraw(true);
        Tavo::Get().bSpotHistoryWindowOpen = true;
        WindowRegistry::Current().oSpotHistory = this;
        MStatBar::ClockSetup();
        MStatBar::Panel(this, 1)->clear();
        if (MWheel::SlotOf(this) == 0)
            MWheel::FormHook(this, grid_, 3);
        bLoading = false;
        unloaded_ = false;
        return true;
    });
    // Stands outside the guarded body, so the grid appears even when a step above failed.
    grid_->setVisible(true);
    return ok;
}

// A column as wide as its sample text, and never narrower than its heading; the grid's cells and
// headings draw their text inside margins of their own.
int SpotHistory::SampleWidth(int column) const
{
    const int cell = grid_->fontMetrics().horizontalAdvance(QString::fromLatin1(kSamples[column])) + CellMargins();
    const QHeaderView* header = grid_->horizontalHeader();
    const int heading = header->fontMetrics().horizontalAdvance(SpotHistoryInfo::ColumnName(column)) +
                        4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return std::max(cell, heading);
}

int SpotHistory::CellMargins() const
{
    // Qt's item drawing keeps the focus frame margin plus one pixel free on each side of the text;
    // a margin of 2 makes 2 * (2 + 1) = 6 pixels.
    return 2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1);
}

int SpotHistory::CellWidth(int column, const QString& text)
{
    QHash<QString, int>& known = cellWidths_[size_t(column)];
    auto found = known.constFind(text);
    if (found != known.constEnd())
        return *found;
    // Past 4096 texts the column's whole cache is dropped, which bounds its memory at the price of
    // measuring again.
    if (known.size() > 4096)
        known.clear();  // mostly calls and comments, which seldom come again
    const int width = grid_->fontMetrics().horizontalAdvance(QLatin1Char(' ') + text + QLatin1Char(' ')) + CellMargins();
    known.insert(text, width);
    return width;
}

// A shown column gets its width in one of three ways. Auto-adjust starts from the sample and
// AddSpot widens it from there; rebuildWidths, which Setup asks for, takes the stored width;
// otherwise the present width stays, so a column the user dragged survives a redraw.
void SpotHistory::ColumnsApply(bool rebuildWidths)
{
    const SpotHistoryInfo& info = SpotHistoryInfo::Current();
    QStringList headings;
    std::array<Qt::Alignment, kColumns> alignments{};
    for (int i = 0; i < kColumns; ++i) {
        headings << SpotHistoryInfo::ColumnName(i);
        const bool shown = info.bColumnEnabled(i);
        alignments[size_t(i)] = !shown ? Qt::AlignLeft : (i == ColNeeded || i == ColComment) ? Qt::AlignLeft
                                                                                             : Qt::AlignHCenter;
    }
    model_->SetHeadings(headings);
    model_->SetAlignments(alignments);
    for (int i = 0; i < kColumns; ++i) {
        const bool shown = info.bColumnEnabled(i);
        grid_->setColumnHidden(i, !shown);
        if (!shown)
            continue;
        if (info.bColumnAdjust) {
            grid_->setColumnWidth(i, SampleWidth(i));
        } else if (rebuildWidths) {
            // Unload stores 1 for a hidden column, so a value below 50 twips is no usable width: 1
            // gives the sample width, while 900 is converted to pixels.
            const int32_t saved = info.lColumnWidth(i);
            grid_->setColumnWidth(i, saved < 50 ? SampleWidth(i) : Twips::ToPixelsX(saved));
        } else if (grid_->columnWidth(i) <= 1) {
            grid_->setColumnWidth(i, SampleWidth(i));  // a column switched on again: no width to keep
        }
    }
}

bool SpotHistory::GridRedraw(bool rebuildWidths)
{
    if (redrawing_) {
        // Asked again from an event handled during the refill: refill once more when it ends.
        redrawAgain_ = true;
        return true;
    }
    redrawing_ = true;
    // Reported turns a failure into false, so the lines after it still show the grid, restore the
    // cursor and clear redrawing_. Leaving redrawing_ set would turn later redraws into mere
    // requests.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = Reported("Can't rewdraw spots history window", "Spots History", [this, rebuildWidths] {
        grid_->setVisible(false);
        const SpotHistoryInfo& info = SpotHistoryInfo::Current();
        FontInfo font = info.oSpotFont;
        // The font goes on before anything is measured, as the column widths and the row height
        // below use the grid's font metrics.
        font.SetObjectFont(grid_);
        for (auto& known : cellWidths_)
            known.clear();  // measured in the font of the last rebuild
        QPalette palette = grid_->palette();
        palette.setColor(QPalette::Text, MFormSetup::ColorFromValue(info.lColorFore));
        palette.setColor(QPalette::Base, MFormSetup::ColorFromValue(info.lColorBack));
        grid_->setPalette(palette);
        model_->SetGridColors(info.lColorFore, info.lColorBack);
        model_->Clear();
        ColumnsApply(rebuildWidths);
        grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
        xRowHeight = grid_->horizontalHeader()->height();
        do {
            redrawAgain_ = false;
            // A restarted pass needs an empty model, or the rows of the broken-off pass would be
            // listed twice.
            model_->Clear();
            Refill();
        } while (redrawAgain_);
        return true;
    });
    grid_->setVisible(true);
    QApplication::restoreOverrideCursor();
    redrawing_ = false;
    return ok;
}

// Walks back from the newest record until the row limit or the start of the history is reached.
// The limit counts rows in the grid, so records dropped by the filters do not use it up.
void SpotHistory::Refill()
{
    if (!MAlerts::AlertDatabaseIsOpen() || !MAlerts::AlertHistoryMoveLast())
        return;
    const int32_t limit = SpotHistoryInfo::Current().lSpotsDisplayed;
    int read = 0;
    while (model_->DataRows() < limit && !MAlerts::AlertHistoryBOF()) {
        AlertRef spot;
        // A failed read ends the walk but keeps the rows read so far; they are still flushed and
        // sorted below.
        if (!MAlerts::AlertHistoryGet(spot) || !spot)
            break;
        if (!AddSpot(*spot, false))
            break;
        if (!MAlerts::AlertHistoryMovePrevious())
            break;
        if (++read % kYieldEvery == 0) {
            model_->Flush();  // a live spot handled now sees every row read so far
            // Events handled here can add a live spot, ask for another redraw or close the window.
            // The test below catches the last two and leaves without sorting, since the pass is
            // either repeated or no longer wanted.
            QCoreApplication::processEvents();
            if (redrawAgain_ || unloaded_)
                return;
        }
    }
    model_->Flush();
    GridSort(sSortKey);
    ScrollToEnd();
}

// Refill and live spots meet here. A spot the filters drop gives true, because false makes Refill
// stop reading.
bool SpotHistory::AddSpot(const Alert& spot, bool doSortAndScroll)
{
    return Reported("Can't add line to spots history", "Spot Add", [&] {
        const SpotHistoryInfo& info = SpotHistoryInfo::Current();
        if (!SpotPasses(spot, filters_, info))
            return true;
        bool removed = false;
        // Room is made before the row goes in: with 500 rows allowed and 500 shown, the first one
        // goes and the new one makes 500 again. In a refill the loop condition keeps the count
        // below the limit, so nothing is removed.
        if (model_->DataRows() >= info.lSpotsDisplayed) {
            model_->RemoveFirst();
            removed = true;
        }
        Row row = RowMake(spot, info, TavoInfo::Current().bEuroDate);
        if (info.bColumnAdjust) {
            for (int i = 0; i < kColumns; ++i) {
                if (grid_->isColumnHidden(i) || row.sCells[size_t(i)].isEmpty())
                    continue;
                // Columns are widened to fit and not narrowed here, so one long text sets the
                // width until the next redraw.
                const int wanted = CellWidth(i, row.sCells[size_t(i)]);
                if (grid_->columnWidth(i) < wanted)
                    grid_->setColumnWidth(i, wanted);
            }
        }
        if (!doSortAndScroll) {
            // A refill reads newest first: each row goes above the rows read before it.
            model_->AddOlder(std::move(row));
            return true;
        }
        // Read after the removal. The scroll position stays while the rows move up by one, so if
        // row 10 was at the top edge, its spot is now row 9; hence the top - 1 below.
        const int top = grid_->rowAt(0);
        // Under date/time the spot stays last, as it came; under any other key it goes to its place.
        const SpotHistoryRows::SortKey key = SortKeyOf(sSortKey);
        model_->Insert(std::move(row), key == SortDateTime ? SortNone : key);
        if (bAutoScroll)
            ScrollToEnd();
        else if (removed && top > 0)
            grid_->scrollTo(model_->index(top - 1, 0), QAbstractItemView::PositionAtTop);  // the same spots stay
        return true;
    });
}

void SpotHistory::GridSort(const QString& key)
{
    // The five sort items act as a group: all are unticked, then the one belonging to the key is
    // ticked. A key that comes out as SortNone leaves them all unticked.
    for (const char* name : {"ReqSortDateTime", "ReqSortCall", "ReqSortPrefix", "ReqSortFrequency", "ReqSortSpotter"})
        Item(name)->setChecked(false);
    sSortKey = key.toUpper();
    const SpotHistoryRows::SortKey sort = SortKeyOf(sSortKey);
    const char* tick = nullptr;
    switch (sort) {
    case SortCall: tick = "ReqSortCall"; break;
    case SortSpotter: tick = "ReqSortSpotter"; break;
    case SortFrequency: tick = "ReqSortFrequency"; break;
    case SortDateTime:
        tick = "ReqSortDateTime";
        sSortKey = QStringLiteral("DATE/TIME");
        break;
    case SortPrefix: tick = "ReqSortPrefix"; break;
    case SortNone: break;
    }
    if (tick)
        Item(tick)->setChecked(true);
    // The number of the last hit no longer fits once the rows move.
    model_->SetFoundRow(-1);
    model_->Sort(sort);
}

// Every stored spot but the newest goes, so the operator is asked first: the command's key, Ctrl+C, is
// the desktop's copy key, and a slip would otherwise lose the history without a word.
void SpotHistory::HistoryClear()
{
    if (!MMsgBox::ClearConfirmed(QStringLiteral("spot history")))
        return;
    // Trim and redraw are guarded together, so if the trim throws, the redraw is skipped and the
    // grid keeps its rows.
    Reported("Can't clear spot history", "Clear History", [this] {
        MAlerts::AlertHistoryTrim(1);
        return GridRedraw(false);
    });
    grid_->setVisible(true);
}

void SpotHistory::FilterTick(const char* item, bool on)
{
    Item(item)->setChecked(on);
}

void SpotHistory::CallFilterSet(bool enable, bool noRedraw)
{
    // A list of fewer than two entries counts as holding no callsigns. A refusal sets enable to
    // false and runs on as for switching off, so that flag, tick, grid and panel agree.
    if (enable && filters_.sFilterCalls.size() < 2) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No callsigns to filter defined, use 'Options/Filter Settings'"),
                                  nullptr, QStringLiteral("Set Callsign Filter"));
        enable = false;
    }
    filters_.bFilterCall = enable;
    FilterTick("ReqFilterCallsign", enable);
    if (!noRedraw)
        GridRedraw(false);
    StatusPanelsShow();
}

void SpotHistory::BandFilterSet(bool enable, bool noRedraw)
{
    // Only bits of bands in the table count: with a table mask of 15, a selection of 16 gives 16 &
    // 15 = 0 and is refused.
    if (enable && !(SpotHistoryInfo::Current().lBandsSelected & MBandsModes::Table().lBandMaskAll)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No bands to filter defined, use 'Options/Filter Settings'"), nullptr,
                                  QStringLiteral("Set Band Filter"));
        enable = false;
    }
    filters_.bFilterBand = enable;
    FilterTick("ReqFilterBand", enable);
    if (!noRedraw)
        GridRedraw(false);
    StatusPanelsShow();
}

void SpotHistory::ModeFilterSet(bool enable, bool noRedraw)
{
    const SpotHistoryInfo& info = SpotHistoryInfo::Current();
    // One chosen mode is enough to allow the filter; the refusal then works as in CallFilterSet.
    if (enable && !info.bShowCW && !info.bShowPhone && !info.bShowData) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No modes to filter defined, use 'Options/Filter Settings'"), nullptr,
                                  QStringLiteral("Set Mode Filter"));
        enable = false;
    }
    filters_.bFilterMode = enable;
    FilterTick("ReqFilterMode", enable);
    if (!noRedraw)
        GridRedraw(false);
    StatusPanelsShow();
}

void SpotHistory::AutoScrollSet(bool on)
{
    // The flag goes first, since ScrollToEnd does nothing while it is false.
    bAutoScroll = on;
    Item("ReqAutoScroll")->setChecked(on);
    if (on)
        ScrollToEnd();
    StatusPanelsShow();
}

void SpotHistory::StatusPanelsShow()
{
    MStatBar::Panel(this, 3)->setText(StatusFilterText(filters_));
    MStatBar::Panel(this, 4)->setText(bAutoScroll ? QStringLiteral("  AutoScroll On  ")
                                                  : QStringLiteral("  * AutoScroll Off *  "));
    // Fitted after the texts are set, as PanelFit works from the label's size hint.
    PanelFit(3);
    PanelFit(4);
}

void SpotHistory::PanelFit(int n)
{
    QLabel* panel = MStatBar::Panel(this, n);
    panel->setMinimumWidth(std::max(Twips::ToPixelsX(1000), panel->sizeHint().width()));
}

// Called whenever the status bar lays itself out again (a panel shown, hidden or given a longer text,
// the clock included): a window narrower than its panels would cut them.
void SpotHistory::StatusWidthFit()
{
    const int need = std::max(Twips::ToPixelsX(kMinWidthTwips), statusBar()->minimumSizeHint().width());
    // An unchanged minimum is not set again, because this runs from the status bar's layout
    // requests and could set off another.
    if (need != minimumWidth())
        setMinimumWidth(need);
}

void SpotHistory::ScrollToEnd()
{
    if (model_->rowCount() < 2 || !bAutoScroll)
        return;
    grid_->scrollToBottom();
}

void SpotHistory::StatusPanelClick(int panel)
{
    switch (panel) {
    case 2: HistoryClear(); break;
    case 3:
        // With no filter on, the click ends here and spares a full refill.
        if (!filters_.bFilterCall && !filters_.bFilterBand && !filters_.bFilterMode)
            return;
        // Each active filter goes off without a redraw of its own; the one below serves them all.
        if (filters_.bFilterCall)
            CallFilterSet(false, true);
        if (filters_.bFilterBand)
            BandFilterSet(false, true);
        if (filters_.bFilterMode)
            ModeFilterSet(false, true);
        GridRedraw(false);
        break;
    case 4: AutoScrollSet(!bAutoScroll); break;
    default: break;
    }
}

void SpotHistory::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // While loading, the refill does its own scrolling, and a minimized window has no view to
    // scroll.
    if (bLoading || isMinimized())
        return;
    ScrollToEnd();
}

void SpotHistory::Unload()
{
    // closeEvent and the destructor both come here, and the flag lets only the first call through.
    // bLoading stays true until Setup has succeeded, and before that there is nothing to store.
    if (unloaded_ || bLoading)
        return;
    unloaded_ = true;
    MWheel::FormUnhook(this);
    SpotHistoryInfo& info = SpotHistoryInfo::Current();
    info.iWindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // A minimized or maximized window leaves the stored normal place and size as they were, so the
    // next opening still has them.
    if (info.iWindowState == 0) {
        info.lWindowTop = MFormSetup::FormTop(this);
        info.lWindowLeft = MFormSetup::FormLeft(this);
        info.lWindowHeight = int32_t(Twips::FromPixelsY(height()));
        info.lWindowWidth = int32_t(Twips::FromPixelsX(width()));
    }
    // Auto-adjusted widths follow the texts on show and are not stored. A hidden column is stored
    // as 1, which ColumnsApply reads as having no width.
    if (!info.bColumnAdjust) {
        for (int i = 0; i < kColumns; ++i)
            info.lColumnWidth(i, grid_->isColumnHidden(i) ? 1 : int32_t(Twips::FromPixelsX(grid_->columnWidth(i))));
    }
    info.SpotHistoryConfigWrite();
    Tavo::Get().bSpotHistoryWindowOpen = false;
}

void SpotHistory::closeEvent(QCloseEvent* event)
{
    Unload();
    QMainWindow::closeEvent(event);
    // The dispatch owns the window: it clears the check marks and deletes it, once this event is over.
    if (WindowRegistry::Current().SpotHistoryShow)
        QTimer::singleShot(0, this, [] {
            // Tested again because the link may have been cleared since the close event. As the
            // window is the timer's context, the call is dropped if the window is deleted first.
            if (WindowRegistry::Current().SpotHistoryShow)
                WindowRegistry::Current().SpotHistoryShow(false);
        });
}
