// The spot history window's commands: the menu bar, find, the two dialogs, clicks and keys on the grid,
// and the right-click menu, which hands a spot to the rig, rotor, callbook, QSOs window, log and #HIM
// call. The menu is built as a list of lines that tests read and shown through the Ui seam.

#include "spots/SpotHistory.h"

#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MPrompt.h"
#include "core/MStatBar.h"
#include "core/MVal.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/KeyCodes.h"
#include "refdata/MBearing.h"
#include "spots/SpotActions.h"
#include "spots/SpotHistoryEnv.h"
#include "spots/SpotHistoryFilter.h"
#include "spots/SpotHistoryInfo.h"

#include <QStatusBar>
#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QTableView>
#include <cmath>

using namespace SpotHistoryRows;

namespace {

constexpr int kFindLimit = 100;
const QString kDegree = QString(QChar(0x00B0));

// "*XX*" contains, "XX*" begins, "*XX" ends, anything else equals.
bool CallMatches(const QString& cell, const QString& pattern)
{
    // "*VP8*" has length 5 and looks for the middle 3 characters, "VP8*" compares the first 3 and
    // "*VP8" the last 3. The length tests keep a lone "*" from turning into an empty pattern that
    // fits every cell; it is compared as plain text. Case matters here, so FindCall upper-cases
    // both sides first.
    const qsizetype length = pattern.size();
    const bool starFirst = pattern.startsWith(QLatin1Char('*'));
    const bool starLast = pattern.endsWith(QLatin1Char('*'));
    if (starFirst && starLast && length > 2)
        return cell.contains(pattern.mid(1, length - 2));
    if (starLast && length > 1)
        return cell.startsWith(pattern.left(length - 1));
    if (starFirst && length > 1)
        return cell.endsWith(pattern.mid(1));
    return cell == pattern;
}

// Selects a whole row and keeps the chosen cell current. Selecting the row alone makes its first shown
// cell current, and Enter would then act on that cell (the date), not on the one clicked or found.
void RowSelect(QTableView* grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    grid->selectRow(row);
    // NoUpdate moves the current cell without touching the row selection just made.
    grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
}

// Gives a reference into the list, so the caller can change the line in place; adding or removing
// lines while holding one could leave it dangling. An unknown name throws, which PopupDisplay
// reports as a failed menu.
Ui::MenuLine& Line(QList<Ui::MenuLine>& lines, const QString& name)
{
    for (Ui::MenuLine& line : lines)
        if (line.name == name)
            return line;
    throw RtException(RtErr::SubscriptOutOfRange);
}

}  // namespace

// Callers use the result without a null test, so a name passed here must be one that MenusBuild
// gave to an action, spelled the same way.
QAction* SpotHistory::Item(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

// The object names given here are the keys by which Item, GridSort and the filter setters find
// their actions; renaming one means changing it there too.
void SpotHistory::MenusBuild()
{
    QMenuBar* bar = menuBar();
    auto menu = [bar](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [this](QMenu* m, const char* name, const char* caption, auto&& run, bool checkable = false,
                       QKeySequence shortcut = {}) {
        QAction* a = m->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        // A tick follows only what the command's setter decides: the toggle Qt made is undone first.
        if (checkable)
            connect(a, &QAction::triggered, a, [a](bool checked) { a->setChecked(!checked); });
        if (!shortcut.isEmpty()) {
            a->setShortcut(shortcut);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        // Connected with the window as context, so the command is no longer called once the window
        // is gone.
        connect(a, &QAction::triggered, this, run);
        return a;
    };

    QMenu* file = menu("MenuFile", "&File");
    item(file, "ReqExit", "E&xit", [this] { close(); });

    QMenu* edit = menu("MenuEdit", "&Edit");
    item(edit, "ReqFind", "&Find", [this] { Find(); }, false, QKeySequence(Qt::CTRL | Qt::Key_F));
    item(edit, "ReqFindNext", "Find &Next", [this] { FindNext(); }, false, QKeySequence(Qt::Key_F3));
    edit->addSeparator()->setObjectName(QStringLiteral("Bar1"));
    // The menu command passes an empty call, not the one in the selected row. The link is tested
    // first because it may not be set.
    item(edit, "ReqLookup", "Callbook &Lookup", [] {
        if (SpotActions().CallbookLookupShow)
            SpotActions().CallbookLookupShow(QString());
    }, false, QKeySequence(Qt::CTRL | Qt::Key_L));
    edit->addSeparator()->setObjectName(QStringLiteral("bar2"));
    item(edit, "ReqClearHistory", "&Clear Spot History", [this] { HistoryClear(); }, false,
         QKeySequence(Qt::CTRL | Qt::Key_C));

    QMenu* options = menu("MenuOptions", "&Options");
    item(options, "ReqOptions", "&Colors, Fonts, Etc.", [this] { OptionsShow(); });
    QMenu* sortBy = options->addMenu(QStringLiteral("&Sort By..."));
    sortBy->setObjectName(QStringLiteral("ReqSortBy"));
    // The second text serves as caption and as sort key: GridSort turns "Date/Time" into
    // "DATE/TIME" and looks that up. Changing a caption can therefore change what the item sorts
    // by.
    const char* const sorts[][2] = {{"ReqSortDateTime", "Date/Time"}, {"ReqSortCall", "Call"},
                                    {"ReqSortPrefix", "Prefix"},      {"ReqSortFrequency", "Frequency"},
                                    {"ReqSortSpotter", "Spotter"}};
    for (const auto& s : sorts) {
        // Captured by value below, as the sorts array is gone once this method returns while the
        // action lives on.
        const QString key = QString::fromLatin1(s[1]);
        item(sortBy, s[0], s[1], [this, key] { GridSort(key); }, true);
    }
    item(options, "ReqAutoScroll", "&AutoScroll to End", [this] { AutoScrollSet(!bAutoScroll); }, true);
    options->addSeparator()->setObjectName(QStringLiteral("BarOption1"));
    item(options, "ReqFilter", "&Filter Setup", [this] { FilterShow(); });
    // The new state is worked out from filters_, not from the tick, which the slot above has just
    // set back. Passing false for noRedraw makes the grid follow at once.
    item(options, "ReqFilterCallsign", "Enable Callsign Filter",
         [this] { CallFilterSet(!filters_.bFilterCall, false); }, true);
    item(options, "ReqFilterBand", "Enable Band Filter", [this] { BandFilterSet(!filters_.bFilterBand, false); }, true);
    item(options, "ReqFilterMode", "Enable Mode Filter", [this] { ModeFilterSet(!filters_.bFilterMode, false); }, true);

    QMenu* help = menu("HelpMenu", "&Help");
    item(help, "ReqHelp", "Display &Help", [] { MHelp::HelpShowContext(kHelpContext); });
    item(help, "ReqAbout", "&About Brevon", [this] { MHelp::AboutShow(this); });
}

// --- find -------------------------------------------------------------------------------------------

void SpotHistory::Find()
{
    // The prompt starts with the last search text, and what it leaves in text is kept for Find
    // Next. A search runs only when the prompt was accepted with some text.
    QString text = sFindText;
    const bool ok = MPrompt::PromptText(QStringLiteral("Search for..."), QStringLiteral("Call?"), text, kFindLimit,
                                        kHelpContext, this);
    sFindText = text;
    if (ok && !sFindText.isEmpty())
        FindCall(sFindText, true);
}

void SpotHistory::FindNext()
{
    // Without an earlier text this becomes an ordinary Find, which asks for one and starts at the
    // last row.
    if (sFindText.isEmpty())
        Find();
    else
        FindCall(sFindText, false);
}

bool SpotHistory::FindCall(const QString& text, bool fromEnd)
{
    const QString pattern = text.trimmed().toUpper();
    // With 50 rows a new search starts at row 49; after a hit at row 40, Find Next starts at 39,
    // so the same row is not found twice. A found row of -1 gives -2, the loop does not run and
    // the message appears.
    const int first = fromEnd ? model_->rowCount() - 1 : model_->FoundRow() - 1;
    // After a rebuild or a sort there is no last hit, and Find Next examines nothing.
    for (int row = first; row >= 0; --row) {
        if (!CallMatches(model_->Cell(row, ColCall).toUpper(), pattern))
            continue;
        // Noted only on a hit. After a miss the old mark stays, so a repeated Find Next searches
        // the same rows again.
        model_->SetFoundRow(row);
        RowSelect(grid_, row, ColCall);
        grid_->scrollTo(model_->index(row, ColCall), QAbstractItemView::PositionAtTop);
        return true;
    }
    Ui::MsgBox(QStringLiteral("Call '") + text.toUpper() + QStringLiteral("' not found."), Ui::Exclamation,
               QStringLiteral("Find Callsign"));
    return false;
}

// --- dialogs ----------------------------------------------------------------------------------------

void SpotHistory::OptionsShow()
{
    SpotHistoryEnv dialog(this, this);
    MFormSetup::FormCenterOnOwner(&dialog, this);
    Ui::RunModal(dialog);
    // Passing false keeps the present column widths where auto-adjust is off; fonts, colours and
    // the shown columns are read afresh by the redraw.
    if (dialog.bOKFlag)
        GridRedraw(false);
}

void SpotHistory::FilterShow()
{
    SpotHistoryFilter dialog(this);
    MFormSetup::FormCenterOnOwner(&dialog, this);
    Ui::RunModal(dialog);
    if (dialog.bOKFlag) {
        // filters_ holds its own copy of the callsigns and must fetch it again. Bands and modes
        // need no such step, as AddSpot hands the settings object itself to the filter test.
        SpotHistoryInfo::Current().FilterCallsGet(filters_.sFilterCalls);
        GridRedraw(false);
    }
}

// --- mouse ------------------------------------------------------------------------------------------

void SpotHistory::GridClick(int row, int column)
{
    // The heading's own text becomes the sort key, so a click there takes the same path as the
    // Sort By menu.
    if (row < 0) {  // the heading row
        GridSort(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        return;
    }
    RowSelect(grid_, row, column);
    // A click in another column just selects the row. A click on a callsign also shows it in the
    // QSOs and world map windows, each only if it is open and its link is set.
    if (column != ColCall)
        return;
    const QString call = model_->Cell(row, ColCall).trimmed();
    if (call.isEmpty())
        return;
    const bool headings = TavoInfo::Current().bCallbookHeadings;
    WindowRegistry& windows = WindowRegistry::Current();
    if (Tavo::Get().bQSOsWindowOpen && windows.oQSOsForm.DisplayInfo)
        windows.oQSOsForm.DisplayInfo(call, headings);
    if (Tavo::Get().bWorldMapWindowOpen && windows.oWorldMapForm.DisplayInfo)
        windows.oWorldMapForm.DisplayInfo(call, headings);
}

void SpotHistory::GridDoubleClick(int row, int column)
{
    // Enter in the grid comes here as well as the mouse, so the row is checked against the model
    // before use.
    if (row < 0 || row >= model_->rowCount())
        return;
    RowSelect(grid_, row, column);
    const SpotActionLinks& actions = SpotActions();
    switch (column) {
    case ColCall:
    case ColSpotter:
        // The cell's own column is read, so a double-click on the spotter looks up the spotter and
        // not the spotted call.
        if (actions.CallbookLookupShow)
            actions.CallbookLookupShow(model_->Cell(row, column));
        break;
    case ColFrequency:
    case ColMode:
        // The rig gets the row's numeric frequency in Hz, not the formatted text of the cell.
        if (actions.RigInfoSet)
            actions.RigInfoSet(model_->RowAt(row).lHz, model_->Cell(row, ColMode));
        break;
    case ColHeading:
        if (actions.RotorRotate)
            actions.RotorRotate(model_->Cell(row, ColHeading));
        break;
    default: break;
    }
}

// --- right-click menu -------------------------------------------------------------------------------

QList<Ui::MenuLine> SpotHistory::PopupBuild(int row, int column)
{
    // Copies what the menu needs from the row into the sPopup fields, and PopupAction works from
    // these alone. A live spot that moves or removes rows while the menu is open therefore cannot
    // change which spot is acted on.
    iPopupCol = column;
    // In the spotter column the menu is about the spotter; in the other columns it is about the
    // spotted call. Frequency, mode and heading come from the row in both cases.
    sPopupCall = model_->Cell(row, column == ColSpotter ? ColSpotter : ColCall);
    sPopupFreq = model_->Cell(row, ColFrequency);
    lPopupFreqHz = model_->RowAt(row).lHz;
    sPopupMode = model_->Cell(row, ColMode);
    sPopupHeading = model_->Cell(row, ColHeading);

    const TavoInfo& info = TavoInfo::Current();
    const bool hasCall = !sPopupCall.isEmpty();
    const bool logOpen = !Tavo::Get().sCurrentLogPath.isEmpty();
    // The names are what PopupAction compares, while the captions carry the spot's data. The
    // visibility of the rotor lines and the two bars is settled further down.
    QList<Ui::MenuLine> lines = {
        {QStringLiteral("ReqPopupRig"), QStringLiteral("Set Rig to ") + sPopupFreq,
         info.RigConfigured() && lPopupFreqHz > 0, true},
        {QStringLiteral("ReqPopupRotor(1)"), QStringLiteral("Set Rotor To..."), false, true},
        {QStringLiteral("ReqPopupRotor(2)"), QStringLiteral("Set Rotor To..."), false, true},
        {QStringLiteral("ReqPopupBar1"), QStringLiteral("-"), false, true},
        {QStringLiteral("ReqPopupCallbook"), QStringLiteral("Callbook Lookup for ") + sPopupCall,
         !info.sCallbookType.isEmpty() && hasCall, true},
        {QStringLiteral("ReqPopupQSOs"), QStringLiteral("Show QSOs+Check Call for ") + sPopupCall, hasCall, true},
        {QStringLiteral("ReqPopupDisplayEntries"), QStringLiteral("Display All Entries for ") + sPopupCall,
         logOpen && hasCall, true},
        {QStringLiteral("ReqPopupStartLogEntry"), QStringLiteral("Start Log Entry for ") + sPopupCall,
         logOpen && hasCall, true},
        {QStringLiteral("ReqPopupSetHim"), QStringLiteral("Set #him to ") + sPopupCall, hasCall, true},
        {QStringLiteral("ReqPopupBar2"), QStringLiteral("-"), false, true},
        {QStringLiteral("ReqPopupCancel"), QStringLiteral("Cancel"), true, true},
        {QStringLiteral("ReqPopupHelp"), QStringLiteral("Help"), true, true},
    };

    // Emptied first, so that a target left from an earlier menu cannot be sent for this row. Slots
    // 1 and 2 match the numbers in the item names; slot 0 stays empty.
    sRotorTag = {};
    if (info.iRotorPort != 0) {
        Ui::MenuLine& shortPath = Line(lines, QStringLiteral("ReqPopupRotor(1)"));
        Ui::MenuLine& longPath = Line(lines, QStringLiteral("ReqPopupRotor(2)"));
        // A numeric heading gives two lines, one for each way round the globe: 45 degrees by the
        // short path is 225 by the long one. The tags hold the same texts as the captions, so the
        // rotor link gets the number the user read.
        if (!sPopupHeading.isEmpty() && MVal::IsNumericText(sPopupHeading)) {
            const float heading = float(MVal::LocaleNumberValue(sPopupHeading));
            const QString reciprocal = QString::number(qint64(MBearing::ReciprocalBearing(heading)));
            shortPath.caption = QStringLiteral("Set Rotor to ") + sPopupHeading + kDegree + QStringLiteral(" (short path)");
            longPath.caption = QStringLiteral("Set Rotor to ") + reciprocal + kDegree + QStringLiteral(" (long path)");
            shortPath.visible = longPath.visible = true;
            sRotorTag[1] = sPopupHeading;
            sRotorTag[2] = reciprocal;
        } else if (!info.sCallbookType.isEmpty() && hasCall) {
            // Without a numeric heading the call itself becomes the tag and is passed to the rotor
            // link. This is offered only with a callbook set up, and there is no long path line
            // since no bearing is known here.
            shortPath.caption = QStringLiteral("Set Rotor to ") + sPopupCall;
            shortPath.visible = true;
            sRotorTag[1] = sPopupCall;
        }
    }
    auto shown = [&lines](const char* name) { return Line(lines, QString::fromLatin1(name)).visible; };
    // A bar appears only when a line of the group above it does, so the menu never opens with a
    // separator. This has to follow the rotor block, which may switch those lines on.
    Line(lines, QStringLiteral("ReqPopupBar1")).visible =
        shown("ReqPopupRig") || shown("ReqPopupRotor(1)") || shown("ReqPopupRotor(2)");
    Line(lines, QStringLiteral("ReqPopupBar2")).visible = shown("ReqPopupCallbook") || shown("ReqPopupQSOs") ||
                                                          shown("ReqPopupDisplayEntries") ||
                                                          shown("ReqPopupStartLogEntry") || shown("ReqPopupSetHim");
    return lines;
}

void SpotHistory::PopupDisplay(int row, int column)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    // Stays empty when nothing was chosen, and then no action runs.
    std::optional<QString> chosen;
    // Building and showing share one guard, while PopupAction runs after it, so a failure in the
    // chosen action is not reported as a menu that could not be displayed.
    const bool built = MMsgBox::Guarded(QStringLiteral("Can't display right-click menu"), QStringLiteral("History Popup"),
                                        [&] {
                                            const QList<Ui::MenuLine> lines = PopupBuild(row, column);
                                            chosen = Ui::Current().PopupMenu(QStringLiteral("Popup"), lines,
                                                                             QCursor::pos(), this);
                                            return true;
                                        });
    if (built && chosen)
        PopupAction(*chosen);
}

void SpotHistory::PopupAction(const QString& item)
{
    const SpotActionLinks& actions = SpotActions();
    // The branches below test their own conditions again instead of relying on the menu having
    // hidden a line, so a name passed in directly does nothing when its data or link is missing.
    // Cancel and unknown names match no branch.
    const bool hasCall = !sPopupCall.isEmpty();
    if (item == QLatin1String("ReqPopupRig")) {
        if (lPopupFreqHz > 0 && actions.RigInfoSet)
            actions.RigInfoSet(lPopupFreqHz, sPopupMode);
    } else if (item == QLatin1String("ReqPopupRotor(1)") || item == QLatin1String("ReqPopupRotor(2)")) {
        // The digit in brackets is the only one in either name, so finding a 1 is enough to tell
        // short path from long path.
        const QString& tag = sRotorTag[item.contains(QLatin1Char('1')) ? 1 : 2];
        if (!tag.isEmpty() && actions.RotorRotate)
            actions.RotorRotate(tag);
    } else if (item == QLatin1String("ReqPopupCallbook")) {
        if (hasCall && actions.CallbookLookupShow)
            actions.CallbookLookupShow(sPopupCall);
    } else if (item == QLatin1String("ReqPopupQSOs")) {
        if (hasCall)
            MCommon::QSOsWindowDisplay(true, sPopupCall);
    } else if (item == QLatin1String("ReqPopupDisplayEntries")) {
        if (hasCall && actions.DisplayAllEntries)
            actions.DisplayAllEntries(sPopupCall);
    } else if (item == QLatin1String("ReqPopupStartLogEntry")) {
        if (hasCall && actions.StartLogEntry) {
            // Frequency and mode describe the spotted station. When the entry is for the spotter
            // they would be wrong, so it starts with 0 and an empty mode.
            if (iPopupCol == ColSpotter)
                actions.StartLogEntry(sPopupCall, 0, QString());
            else
                actions.StartLogEntry(sPopupCall, lPopupFreqHz, sPopupMode);
        }
    } else if (item == QLatin1String("ReqPopupSetHim")) {
        if (hasCall)
            Tavo::Get().sHimCall = sPopupCall;
    } else if (item == QLatin1String("ReqPopupHelp")) {
        MHelp::HelpShowContext(kPopupHelpContext);
    }
}

// --- keys and status bar clicks --------------------------------------------------------------------

bool SpotHistory::GridKey(int keyCode, int shift)
{
    // True tells eventFilter to swallow the key; false lets the grid have it, so arrow keys and
    // the like still work when the cluster window does not take them.
    if (KeyCodes::ModifierOnly(keyCode))
        return false;
    if (shift == KeyCodes::AltKey && keyCode >= 'A' && keyCode <= 'Z')
        return false;  // the menus' access keys
    // Keys go to the cluster window only while it is open; with it closed there is nobody to take them.
    const SpotActionLinks& actions = SpotActions();
    if (!Tavo::Get().bPacketWindowOpen || !actions.PacketKeyDown)
        return false;
    // The cluster window is offered the key code first. Only if it declines is the key turned into
    // a character and sent as typed text, so one key press is not delivered both ways.
    if (actions.PacketKeyDown(keyCode, shift))
        return true;
    int charCode = -1;
    // A key that yields no character, or leaves the code at -1, is not sent and goes back to the
    // grid.
    if (MVal::KeyCodeToChar(shift, keyCode, charCode) && charCode >= 0 && actions.PacketKey) {
        actions.PacketKey(charCode);
        return true;
    }
    return false;
}

bool SpotHistory::eventFilter(QObject* watched, QEvent* event)
{
    // Does not return here: the status bar still has to handle the request itself, so the event
    // goes on to the base class below.
    if (watched == static_cast<QObject*>(statusBar()) && event->type() == QEvent::LayoutRequest)
        StatusWidthFit();
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on a row does what a double-click on its current cell does; the cell stays current.
        const QModelIndex current = grid_->currentIndex();
        // The Enter key of the number pad carries KeypadModifier, so that bit is masked out before
        // asking for no modifiers. Enter with Shift, Ctrl or Alt is not a double-click and goes on
        // to GridKey.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && current.isValid()) {
            GridDoubleClick(current.row(), current.column());
            return true;
        }
        int keyCode = 0;
        int shift = 0;
        KeyCodes::FromEvent(*key, keyCode, shift);
        // A key code of 0 means there is nothing to hand on, and the grid handles the event
        // itself.
        if (keyCode && GridKey(keyCode, shift))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Panels 2 to 4 are the ones StatusPanelClick acts on. The other panels are watched too,
        // but their clicks pass through to the base class.
        for (int n = 2; n <= 4; ++n) {
            if (watched == MStatBar::Panel(this, n)) {
                StatusPanelClick(n);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
