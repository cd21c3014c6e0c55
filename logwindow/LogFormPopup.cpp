// The right-click menu of the main window's entry fields. On top stand the commands that suit the field
// (set a date or time to now, pick from a list, fill from the callbook, ask the rig, turn the rotor, list
// the call's entries); for the call field the ten newest earlier QSOs of the call follow; while an entry
// is edited, the field's clipboard commands; "Cancel" and "Help" always. The menu is built as a list of
// lines that tests read, and shown through the Ui seam; the field commands are the fill actions.

#include "logwindow/LogForm.h"

#include "core/MHelp.h"
#include "core/MHookForm.h"
#include "core/MMsgBox.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"

#include <QLineEdit>
#include <stdexcept>

namespace {

// Both the design and the filling loop in PopupBuild count up to this number. The two must agree,
// because Line throws for an entry name the design didn't create.
constexpr int kEntryItems = 10;
constexpr int kHelpEditing = 1072;

// The number counts from 1, so the first entry is "ReqPopupEntry(1)". The same text names the menu
// line and keys its command in popupCommands_, so both have to be made here.
QString EntryItemName(int i)
{
    return QStringLiteral("ReqPopupEntry(%1)").arg(i);
}

// The menu in its design: every item in its fixed order, the top items and the entries hidden.
QList<Ui::MenuLine> PopupDesign()
{
    // The last two values are visible and enabled. The hidden items are already enabled, so
    // showing a top item or an entry later takes only its visible flag.
    QList<Ui::MenuLine> lines = {
        {QStringLiteral("ReqPopupListSelect"), QStringLiteral("Select Mode From List"), false, true},
        {QStringLiteral("ReqPopupShowAll"), QStringLiteral("Display All Entries for..."), false, true},
        {QStringLiteral("ReqPopupLookup"), QStringLiteral("Callbook Lookup for..."), false, true},
        {QStringLiteral("ReqPopupRotor"), QStringLiteral("Set Rotor to..."), false, true},
        {QStringLiteral("ReqPopupBar1"), QStringLiteral("-"), false, true},
    };
    for (int i = 1; i <= kEntryItems; ++i)
        lines.append({EntryItemName(i), QStringLiteral("Entry%1").arg(i), false, true});
    lines.append({QStringLiteral("ReqPopupBar2"), QStringLiteral("-"), false, true});
    // The ampersand marks the letter that picks the item from the keyboard, so "Cu&t" answers to
    // T.
    const char* const clipboard[][2] = {{"ReqPopupCut", "Cu&t"}, {"ReqPopupCopy", "&Copy"},
                                        {"ReqPopupPaste", "&Paste"}, {"ReqPopupDelete", "&Delete"},
                                        {"ReqPopupUndo", "&Undo"}};
    for (const auto& item : clipboard)
        lines.append({QString::fromLatin1(item[0]), QString::fromLatin1(item[1]), false, true});
    lines.append({QStringLiteral("ReqPopupBar3"), QStringLiteral("-"), false, true});
    // Cancel is given no command anywhere. PopupCommand finds an empty function under its name and
    // does nothing, which is all that cancelling needs.
    lines.append({QStringLiteral("ReqPopupCancel"), QStringLiteral("Cancel"), true, true});
    lines.append({QStringLiteral("ReqPopupHelp"), QStringLiteral("Help"), true, true});
    return lines;
}

// Finds a line by name and hands back a reference into the list, which holds only until the list
// grows; PopupBuild therefore appends nothing after PopupDesign. A name that isn't in the design
// throws instead of returning a null, and PopupDisplay turns that into its error box.
Ui::MenuLine& Line(QList<Ui::MenuLine>& lines, const QString& name)
{
    for (Ui::MenuLine& line : lines)
        if (line.name == name)
            return line;
    throw std::logic_error("pop-up item missing");
}

// "Set QSL Sent Date to Today" and its kin, from the field's upper-cased name.
QString QSLDateCaption(const QString& name)
{
    // The kind is read from the start of the name, not from anywhere in it: EQSLSENTTEXT also
    // contains "QSL", and a plain search would call it a paper QSL. LOTWRCVDTEXT gives "Set LOTW
    // Received Date to Today".
    const QString kind = name.startsWith(QLatin1String("QSL"))   ? QStringLiteral("QSL ")
                         : name.startsWith(QLatin1String("LOT")) ? QStringLiteral("LOTW ")
                         : name.startsWith(QLatin1String("EQS")) ? QStringLiteral("eQSL ")
                                                                 : QString();
    // Whatever lacks SENT counts as received. That suits the six names PopupBuild passes, which
    // hold either SENT or RCVD; a new kind of date field would need its own case.
    const QString way = name.contains(QLatin1String("SENT")) ? QStringLiteral("Sent") : QStringLiteral("Received");
    return QStringLiteral("Set ") + kind + way + QStringLiteral(" Date to Today");
}

}  // namespace

// Builds the menu for one field by starting from the full design and switching on what applies,
// while filling popupCommands_ with a function for each item that does something. It isn't a pure
// query: it can move the focus, restore a selection and replace lPopupIndexes_. PopupCommand
// relies on the commands of the latest build. A negative index accepts a field of any index, and
// the name is compared without regard to case.
QList<Ui::MenuLine> LogForm::PopupBuild(const QString& sControlName, int index)
{
    const TavoInfo& info = TavoInfo::Current();
    const QString name = sControlName.toUpper();
    // Reset before the search, so a name that matches no field leaves null here instead of the
    // field of the menu before.
    oPopupField_ = nullptr;
    for (QLineEdit* field : fields_)
        if (field->objectName().toUpper() == name && (index < 0 || field->property("index").toInt() == index))
            oPopupField_ = field;
    QLineEdit* target = oPopupField_;
    // Commands of the previous menu must go first. Otherwise an item that stays hidden this time
    // would still carry a function bound to another field.
    popupCommands_.clear();
    QList<Ui::MenuLine> lines = PopupDesign();

    // The clipboard commands while an entry is edited (the Select button has none).
    if (bDoingEdit && target) {
        // The order matters: focus first, then the old selection, and only then the question
        // whether text is selected. Asked earlier, Cut, Copy and Delete would be greyed out
        // although the user had marked text before the right click.
        target->setFocus();
        SelectionAtPressRestore(target);
        const bool selected = target->hasSelectedText();
        // Cut, Copy and Delete need a selection and Undo needs something to undo, while Paste is
        // offered whatever the clipboard holds.
        const std::pair<const char*, bool> clipboard[] = {
            {"ReqPopupCut", selected}, {"ReqPopupCopy", selected}, {"ReqPopupPaste", true},
            {"ReqPopupDelete", selected}, {"ReqPopupUndo", MHookForm::EditCanUndo(target)}};
        for (const auto& [item, enabled] : clipboard) {
            Ui::MenuLine& line = Line(lines, QString::fromLatin1(item));
            line.visible = true;
            line.enabled = enabled;
        }
        Line(lines, QStringLiteral("ReqPopupBar3")).visible = true;
        // The clipboard commands hold the field's pointer itself and run after this method has
        // returned, so the field has to outlive the menu.
        popupCommands_.insert(QStringLiteral("ReqPopupCut"), [target] { MHookForm::EditCut(target); });
        popupCommands_.insert(QStringLiteral("ReqPopupCopy"), [target] { MHookForm::EditCopy(target); });
        popupCommands_.insert(QStringLiteral("ReqPopupPaste"), [target] { MHookForm::EditPaste(target); });
        popupCommands_.insert(QStringLiteral("ReqPopupDelete"), [target] { MHookForm::EditClear(target); });
        popupCommands_.insert(QStringLiteral("ReqPopupUndo"), [target] { MHookForm::EditUndo(target); });
    }
    // The remembered selection belongs to a single press. It is dropped even when nothing was
    // restored, so that a later menu can't bring it back.
    pressedSelection_ = {};
    // Registered ahead of the early return below, so Help works even when no field matched and the
    // menu offers little else.
    popupCommands_.insert(QStringLiteral("ReqPopupHelp"), [] { MHelp::HelpShowContext(kHelpEditing); });
    if (!target)
        return lines;

    // The call is read whichever field was clicked, because most of the callbook items for other
    // fields are offered only when there is a call to look up.
    QLineEdit* call = Field(QStringLiteral("CallText"));
    const QString c = call->text().trimmed();
    const bool callbook = !info.sCallbookType.isEmpty();
    // Compared in upper case, so the spelling in the settings doesn't matter. The two QRZ types
    // count as one: they offer both grid and zone, while BUCK offers the grid only.
    const QString callbookType = info.sCallbookType.toUpper();
    const bool qrzXml = callbookType == QLatin1String("QRZ-XML") || callbookType == QLatin1String("QRZ-WEB");
    const bool rotor = !info.sRotorType.isEmpty();
    const bool rig = info.RigConfigured();

    // Shows a top item with its caption and command; the separator under the top items comes with it.
    auto show = [&lines, this](const char* item, const QString& caption, std::function<void()> command) {
        // The helper holds the line list by reference and may only be used while this method runs.
        // The commands given to it are stored and run later, so they must capture what they need
        // by value.
        Ui::MenuLine& line = Line(lines, QString::fromLatin1(item));
        line.visible = true;
        line.caption = caption;
        popupCommands_.insert(line.name, std::move(command));
        Line(lines, QStringLiteral("ReqPopupBar1")).visible = true;
    };
    // Fields are looked up by name when the command runs, not when the menu is built. Only the
    // character pointers are kept, so the names passed in have to be string literals.
    auto action = [this](int code, const char* first, const char* second = nullptr) {
        return [this, code, first, second] {
            FieldDoubleClick(code, Field(QString::fromLatin1(first)), second ? Field(QString::fromLatin1(second)) : nullptr);
        };
    };
    // In contrast to action, this binds the command to the very field that was clicked, which
    // matters where several fields share a name and differ by index.
    auto onTarget = [this, target](int code) { return [this, target, code] { FieldDoubleClick(code, target); }; };
    auto rotorTo = [this](const QString& caption) { return [this, caption] { PopupRotor(caption); }; };

    if (name == QLatin1String("CALLTEXT")) {
        // Emptied before the log is asked, so that a blank call or a closed log leaves no entry
        // numbers of an earlier call behind.
        lPopupIndexes_.clear();
        QStringList found;
        QList<int32_t> indexes;
        QString sName;
        QString sQTH;
        QString sState;
        // The tests run from left to right, so the log isn't searched without a call or an open
        // log. Element 0 of the result is never shown as an entry, hence the demand for more than
        // one.
        if (!c.isEmpty() && !Tavo::Get().sCurrentLogPath.isEmpty() &&
            TavoDB::QSOListByCall(c, found, indexes, sName, sQTH, sState, false) && found.size() > 1) {
            show("ReqPopupShowAll", QStringLiteral("Display All Entries for ") + c, [this, call] {
                if (Seams().DisplayRecords)
                    Seams().DisplayRecords(6, call->text());
                else
                    CommandNotAvailable(QStringLiteral("Display All Entries"));
                lPopupIndexes_.clear();
            });
            // Element 0 is taken off and the rest capped at the lines the design has: 4 elements
            // give 3 entries, 25 give 10.
            const int k = std::min<int>(kEntryItems, int(found.size()) - 1);
            for (int i = 1; i <= k; ++i) {
                Ui::MenuLine& line = Line(lines, EntryItemName(i));
                line.visible = true;
                line.caption = found[i];
                // Menu item i ends up at position i - 1 of this list, which PopupEntryMove counts
                // on. Using value(i) appends 0 if the index list is shorter than the captions, so
                // the positions stay in step.
                lPopupIndexes_.append(indexes.value(i));
                popupCommands_.insert(line.name, [this, i] { PopupEntryMove(i); });
            }
            Line(lines, QStringLiteral("ReqPopupBar2")).visible = k > 0;
        }
        if (!c.isEmpty() && callbook)
            show("ReqPopupLookup", QStringLiteral("Callbook Lookup for ") + c, action(13, "CallText"));
        if (!c.isEmpty() && rotor)
            show("ReqPopupRotor", QStringLiteral("Set Rotor to ") + c, rotorTo(QStringLiteral("Set Rotor to ") + c));
    } else if (name == QLatin1String("DATETEXT")) {
        // The code picks the clock: 1 for UTC and 0 for local here, 3 and 2 for the times below.
        // The QSL and award dates further down pass 0 whatever bUseUTC says.
        show("ReqPopupShowAll", QStringLiteral("Set Date to Today"), onTarget(info.bUseUTC ? 1 : 0));
    } else if (name == QLatin1String("TIMETEXT") || name == QLatin1String("TIMEOFFTEXT")) {
        show("ReqPopupShowAll", QStringLiteral("Set Time to Now"), onTarget(info.bUseUTC ? 3 : 2));
    } else if (name == QLatin1String("PREFIXTEXT") || name == QLatin1String("COUNTRYTEXT")) {
        const int code = name == QLatin1String("PREFIXTEXT") ? 9 : 10;
        show("ReqPopupListSelect", QStringLiteral("Select Prefix/Country from List"),
             action(code, "PrefixText", "CountryText"));
        if (callbook)
            show("ReqPopupLookup", QStringLiteral("Set Prefix/Country from Callbook"), action(15, "CallText"));
        // The rotor is aimed by the prefix field here, not by the call. With "dl " in the field
        // the item reads "Set Rotor to DL".
        const QString p = Field(QStringLiteral("PrefixText"))->text().trimmed().toUpper();
        if (rotor && !p.isEmpty())
            show("ReqPopupRotor", QStringLiteral("Set Rotor to ") + p, rotorTo(QStringLiteral("Set Rotor to ") + p));
    } else if (name == QLatin1String("STATIONPREFIXTEXT") || name == QLatin1String("STATIONCOUNTRYTEXT")) {
        const int code = name == QLatin1String("STATIONPREFIXTEXT") ? 9 : 10;
        show("ReqPopupListSelect", QStringLiteral("Select Prefix/Country from List"),
             action(code, "StationPrefixText", "StationCountryText"));
    } else if (name == QLatin1String("COUNTYTEXT")) {
        show("ReqPopupListSelect", QStringLiteral("Select County/State from List"),
             action(11, "CountyText", "StateText"));
        if (callbook && !c.isEmpty())
            show("ReqPopupLookup", QStringLiteral("Set County/State from Callbook"), [this] {
                // A lookup that gave nothing for the county is not asked again for the state.
                if (FieldDoubleClick(16, Field(QStringLiteral("CountyText"))))
                    FieldDoubleClick(17, Field(QStringLiteral("StateText")));
            });
    } else if (name == QLatin1String("STATIONCOUNTYTEXT")) {
        show("ReqPopupListSelect", QStringLiteral("Select County/State from List"),
             action(11, "StationCountyText", "StationStateText"));
    } else if (name == QLatin1String("GRIDTEXT")) {
        if (!c.isEmpty() && (callbookType == QLatin1String("BUCK") || qrzXml))
            show("ReqPopupLookup", QStringLiteral("Set Grid from Callbook"), onTarget(18));
    } else if (name == QLatin1String("ZONETEXT")) {
        if (!c.isEmpty() && qrzXml)
            show("ReqPopupLookup", QStringLiteral("Set Zone from Callbook"), onTarget(19));
    } else if (name == QLatin1String("QSLVIATEXT") || name == QLatin1String("NAMETEXT") ||
               name == QLatin1String("ADDRESSTEXT") || name == QLatin1String("STATETEXT")) {
        struct Fill { const char* field; const char* caption; int code; };
        // The name matches a single row, so at most one lookup item appears. A field added here
        // also has to be named in the condition of this branch, or the table is never reached for
        // it.
        static const Fill kFills[] = {{"QSLVIATEXT", "Set QSL Via from Callbook", 22},
                                      {"NAMETEXT", "Set Name from Callbook", 20},
                                      {"ADDRESSTEXT", "Set Address from Callbook", 21},
                                      {"STATETEXT", "Set State from Callbook", 17}};
        for (const Fill& fill : kFills)
            if (name == QLatin1String(fill.field) && callbook && !c.isEmpty())
                show("ReqPopupLookup", QString::fromLatin1(fill.caption), onTarget(fill.code));
    } else if (name == QLatin1String("IOTATEXT") || name == QLatin1String("STATIONIOTATEXT")) {
        show("ReqPopupShowAll", QStringLiteral("Select IOTA from List"), onTarget(12));
    } else if (name == QLatin1String("FREQTEXT")) {
        if (rig)
            show("ReqPopupShowAll", QStringLiteral("Get Frequency from Rig"), onTarget(4));
    } else if (name == QLatin1String("MODETEXT")) {
        show("ReqPopupListSelect", QStringLiteral("Select Mode from List"), onTarget(6));
        if (rig)
            show("ReqPopupShowAll", QStringLiteral("Get Mode from Rig"), onTarget(5));
    } else if (name == QLatin1String("QSLSENTTEXT") || name == QLatin1String("QSLRCVDTEXT") ||
               name == QLatin1String("LOTWSENTTEXT") || name == QLatin1String("LOTWRCVDTEXT") ||
               name == QLatin1String("EQSLSENTTEXT") || name == QLatin1String("EQSLRCVDTEXT")) {
        show("ReqPopupShowAll", QSLDateCaption(name), onTarget(0));
    } else if (name == QLatin1String("AWARDTEXT")) {
        show("ReqPopupShowAll", QStringLiteral("Set Awards Tracking Date to Today"), onTarget(0));
    }
    // Fields without a branch above arrive here with no top items. The list always holds the whole
    // design, hidden lines included, so whoever shows it must heed the visible flag.
    return lines;
}

// Gives the field back the selection it had when the right button was pressed on it, which it dropped
// as the press moved the focus away; a field whose text changed since, or that holds a selection of its
// own, keeps what it has.
void LogForm::SelectionAtPressRestore(QLineEdit* field)
{
    const PressedSelection& pressed = pressedSelection_;
    if (pressed.field != field || pressed.start < 0 || field->hasSelectedText() || field->text() != pressed.text)
        return;
    // A negative length makes Qt select backwards and leave the caret at the front. With start 2
    // and length 3 the call is setSelection(5, -3): characters 2 to 4 are marked and the caret
    // stands at 2, so extending with Shift goes on from the same end.
    if (pressed.caretAtStart)
        field->setSelection(pressed.start + pressed.length, -pressed.length);
    else
        field->setSelection(pressed.start, pressed.length);
}

// Builds the menu, shows it and runs the choice, in that order, since PopupCommand looks the name
// up among the commands PopupBuild has just stored. The try block covers only the building; what a
// chosen command throws isn't caught here.
void LogForm::PopupDisplay(const QString& sControlName, int index, const QPoint& at)
{
    QList<Ui::MenuLine> lines;
    try {
        // A disabled field takes no clicks, the right button's neither.
        for (QLineEdit* field : fields_)
            if (field->objectName().toUpper() == sControlName.toUpper() && !field->isEnabled())
                return;
        lines = PopupBuild(sControlName, index);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display right-click menu"), QStringLiteral("Display Popup"));
        return;
    }
    // An empty result means nothing was chosen, and then no command runs.
    if (const auto chosen = Ui::Current().PopupMenu(QStringLiteral("Callsign Popup Menu"), lines, at, this))
        PopupCommand(*chosen);
}

void LogForm::PopupCommand(const QString& sItemName)
{
    // The commands were made with the menu; a copy runs, since a command may build the menu again.
    const std::function<void()> command = popupCommands_.value(sItemName);
    if (command)
        command();
}

// Moves the main window to the entry behind menu item 1 to 10. The conditions are tested again at
// this point because they may have changed since the menu was built. A number outside the list
// moves nothing, but the list is still emptied and the focus still set.
void LogForm::PopupEntryMove(int item)
{
    if (item >= 1 && item <= lPopupIndexes_.size()) {
        if (Tavo::Get().sCurrentLogPath.isEmpty()) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't move to entry because the log file was closed"), nullptr,
                                      QStringLiteral("Move To Entry"), 48);
        } else if (iLogMode != 3) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't move to entry while editing"), nullptr,
                                      QStringLiteral("Move to Entry"), 48);
        } else {
            LogRecords& selection = MainSelection();
            // The list counts from 0 and the items from 1, so item 3 reads position 2.
            if (selection.EntryLoadByIndex(lPopupIndexes_[item - 1], LogEntry::Main())) {
                // ScrollTo takes its argument by reference and may correct it, for instance to the
                // range of the bar. A local copy keeps it from writing straight into the
                // selection's own counter.
                int32_t current = selection.lRecordCurrent;
                ScrollTo(current);
            }
        }
    }
    // The numbers serve one move only and are dropped after a refusal too; the next menu on the
    // call field gathers them afresh.
    lPopupIndexes_.clear();
    QWidget* select = controls_.value(QStringLiteral("CommandSelect"));
    if (select->isVisible() && select->isEnabled())
        select->setFocus();
}

void LogForm::PopupRotor(const QString& caption)
{
    // The target is whatever follows the last blank: in "Set Rotor to DL1ABC" that blank is at 12
    // and the target starts at 13. The wording in front may change freely, but the target must
    // stay the last word and hold no blank itself. A caption without a blank, or ending in one,
    // turns nothing.
    const qsizetype blank = caption.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    const QString target = caption.mid(blank + 1, 999);
    if (target.isEmpty())
        return;
    if (Seams().RotorRotate)
        Seams().RotorRotate(target);
    else
        CommandNotAvailable(QStringLiteral("Set Rotor"));
}
