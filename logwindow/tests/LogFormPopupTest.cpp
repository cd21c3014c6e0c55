// The field pop-up menu: what it offers for which field and situation, its commands, and the QSL and
// bureau label commands that save the shown entry first.

#include "logwindow/tests/EntryFieldsFixture.h"
#include "platform/Clock.h"

#include <QClipboard>
#include <QContextMenuEvent>

namespace {

// The captions of the visible lines, separators as "-", disabled items in brackets.
QStringList Shown(const QList<Ui::MenuLine>& lines)
{
    QStringList shown;
    for (const Ui::MenuLine& line : lines)
        if (line.visible)
            shown << (line.enabled ? line.caption : "(" + line.caption + ")");
    return shown;
}

}  // namespace

TEST_F(EntryFieldsTest, PopupOfAFieldWithoutCommandsBrowsingAndEditing)
{
    LogForm& form = LoadWithQsos(1);
    EXPECT_EQ(Shown(form.PopupBuild("NOTESTEXT", -1)), (QStringList{"Cancel", "Help"}));

    form.LogModeSwitch(9);
    QLineEdit* notes = form.Field("NotesText");
    notes->setText("hello");
    EXPECT_EQ(Shown(form.PopupBuild("NOTESTEXT", -1)),
              (QStringList{"(Cu&t)", "(&Copy)", "&Paste", "(&Delete)", "(&Undo)", "-", "Cancel", "Help"}));
    QTest::keyClicks(notes, "!");
    EXPECT_TRUE(Shown(form.PopupBuild("NOTESTEXT", -1)).contains("&Undo"));
    notes->setText("hello");
    notes->setSelection(0, 2);
    form.PopupBuild("NOTESTEXT", -1);
    form.PopupCommand("ReqPopupDelete");
    EXPECT_EQ(notes->text(), "llo");
    // The Select button has no clipboard.
    EXPECT_EQ(Shown(form.PopupBuild("COMMANDSELECT", -1)), (QStringList{"Cancel", "Help"}));
}

// While an entry is edited, the right button's press hands the focus to the Select button, and the
// field drops its selection; the menu on the release acts on the selection as it stood at the press.
TEST_F(EntryFieldsTest, PopupClipboardItemsActOnTheSelectionOfTheRightButtonsPress)
{
    LogForm& form = LoadWithQsos(1);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QClipboard* clipboard = QApplication::clipboard();
    const struct {
        int mode;             // 9 adding, 6 modifying
        const char* item;
        int start, length;    // the selection; -1: Ctrl+A
        const char* text;     // the field's text after the command
        const char* clipped;  // the clipboard's after it
    } cases[] = {
        {9, "Cut", -1, 0, "", "John Smith"},       {9, "Copy", -1, 0, "John Smith", "John Smith"},
        {6, "Delete", -1, 0, "", "-"},             {6, "Cut", 5, 5, "John ", "Smith"},
        {9, "Delete", 0, 5, "Smith", "-"},
    };
    for (const auto& c : cases) {
        form.LogModeSwitch(c.mode);
        QLineEdit* name = form.Field("NameText");
        name->setFocus();
        name->setText("John Smith");
        if (c.start < 0)
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        else
            name->setSelection(c.start, c.length);
        clipboard->setText("-");
        scope.ui.ClearRecords();
        scope.ui.PushText(c.item);
        QTest::mouseClick(name, Qt::RightButton);
        ASSERT_EQ(scope.ui.Records().size(), 1) << c.item;
        EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Cut\nCopy\nPaste\nDelete\n"))
            << c.mode << " " << c.item << ": " << scope.ui.Records()[0].text.toStdString();
        EXPECT_EQ(name->text(), c.text) << c.mode << " " << c.item;
        EXPECT_EQ(clipboard->text(), c.clipped) << c.mode << " " << c.item;
        form.LogModeSwitch(3);
    }
}

TEST_F(EntryFieldsTest, PopupOfTheCallOffersTheTenNewestEarlierQsos)
{
    LogForm& form = LoadWithQsos(2);
    QsosAdd(150, "K1ABC");
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    QLineEdit* call = form.Field("CallText");
    call->setText("");
    EXPECT_EQ(Shown(form.PopupBuild("CALLTEXT", -1)), (QStringList{"Cancel", "Help"}));

    call->setText(" K1ABC ");
    const QStringList shown = Shown(form.PopupBuild("CALLTEXT", -1));
    ASSERT_EQ(shown.size(), 1 + 1 + 10 + 1 + 2) << shown.join("|").toStdString();
    EXPECT_EQ(shown[0], "Display All Entries for K1ABC");
    EXPECT_EQ(shown[1], "-");
    // QSO n is at 00:00 + n-1 minutes: the newest is 150 at 02:29.
    EXPECT_TRUE(shown[2].contains("0229")) << shown[2].toStdString();
    EXPECT_TRUE(shown[11].contains("0220")) << shown[11].toStdString();
    EXPECT_EQ(shown.mid(12), (QStringList{"-", "Cancel", "Help"}));

    // Choosing one while browsing moves there; the list is then gone.
    form.PopupCommand("ReqPopupEntry(3)");
    EXPECT_EQ(call->text(), "K1ABC");
    EXPECT_EQ(form.Field("TimeText")->text(), "0227");
    form.PopupCommand("ReqPopupEntry(1)");
    EXPECT_EQ(form.Field("TimeText")->text(), "0227");

    // A call with no earlier QSO offers no entries; the lookup and rotor still show when set up.
    TavoInfo::Current().sCallbookType = "HAMQTH-XML";
    TavoInfo::Current().sRotorType = "Yaesu";
    call->setText("W9XYZ");
    EXPECT_EQ(Shown(form.PopupBuild("CALLTEXT", -1)),
              (QStringList{"Callbook Lookup for W9XYZ", "Set Rotor to W9XYZ", "-", "Cancel", "Help"}));
}

// "Get Frequency/Mode from Rig" is offered for a rig by either port type: a rig type on a serial port,
// or the rig server (which sets neither).
TEST_F(EntryFieldsTest, PopupRigItemsForEitherPortType)
{
    LogForm& form = LoadWithQsos(1);
    TavoInfo& info = TavoInfo::Current();
    const struct {
        const char* via;
        const char* type;
        int port;
        bool offered;
    } cases[] = {
        {"Brevon", "", 0, false},         {"Brevon", "Elecraft K2", 0, false}, {"Brevon", "", 3, false},
        {"Brevon", "Elecraft K2", 3, true}, {"OmniRig1", "", 0, true},        {"OmniRig2", "", 0, true},
    };
    for (const auto& c : cases) {
        info.sRigVia = c.via;
        info.sRigType = c.type;
        info.iRigPort = c.port;
        EXPECT_EQ(Shown(form.PopupBuild("FREQTEXT", -1)).contains("Get Frequency from Rig"), c.offered)
            << c.via << " " << c.type << " " << c.port;
        EXPECT_EQ(Shown(form.PopupBuild("MODETEXT", -1)).contains("Get Mode from Rig"), c.offered)
            << c.via << " " << c.type << " " << c.port;
    }
}

TEST_F(EntryFieldsTest, PopupEntryPickedWhileEditingIsRefused)
{
    LogForm& form = LoadWithQsos(1);
    QsosAdd(3, "K1ABC");
    form.Field("CallText")->setText("K1ABC");
    form.PopupBuild("CALLTEXT", -1);
    form.LogModeSwitch(6);
    form.PopupCommand("ReqPopupEntry(2)");
    EXPECT_EQ(scope.ui.Texts(), QStringList{"Can't move to entry while editing."});
    EXPECT_EQ(scope.ui.Records()[0].title, "Move to Entry");
    EXPECT_EQ(form.focusWidget(), Button("CommandSelect"));
    // The list was emptied: a second pick says nothing.
    form.LogModeSwitch(3);
    scope.ui.ClearRecords();
    form.PopupCommand("ReqPopupEntry(2)");
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    EXPECT_EQ(LogForm::MainSelection().lRecordCurrent, 1);
}

TEST_F(EntryFieldsTest, PopupCallbookItemsFollowTheCallbookType)
{
    LogForm& form = LoadWithQsos(1);
    form.Field("CallText")->setText("K1ABC");
    TavoInfo& info = TavoInfo::Current();
    const struct {
        const char* type;
        const char* field;
        QStringList top;
    } cases[] = {
        {"", "NAMETEXT", {}},
        {"", "PREFIXTEXT", {"Select Prefix/Country from List"}},
        {"HORSE", "NAMETEXT", {"Set Name from Callbook"}},
        {"HORSE", "GRIDTEXT", {}},
        {"HORSE", "ZONETEXT", {}},
        {"BUCK", "GRIDTEXT", {"Set Grid from Callbook"}},
        {"BUCK", "ZONETEXT", {}},
        {"qrz-xml", "ZONETEXT", {"Set Zone from Callbook"}},
        {"QRZ-WEB", "GRIDTEXT", {"Set Grid from Callbook"}},
        {"QRZ", "COUNTYTEXT", {"Select County/State from List", "Set County/State from Callbook"}},
        {"QRZ", "COUNTRYTEXT", {"Select Prefix/Country from List", "Set Prefix/Country from Callbook"}},
        {"QRZ", "STATETEXT", {"Set State from Callbook"}},
        {"QRZ", "QSLVIATEXT", {"Set QSL Via from Callbook"}},
        {"", "QSLSENTTEXT", {"Set QSL Sent Date to Today"}},
        {"", "LOTWRCVDTEXT", {"Set LOTW Received Date to Today"}},
        {"", "EQSLSENTTEXT", {"Set eQSL Sent Date to Today"}},
        {"", "AWARDTEXT", {"Set Awards Tracking Date to Today"}},
        {"", "MODETEXT", {"Select Mode from List"}},
        {"", "FREQTEXT", {}},
    };
    for (const auto& c : cases) {
        info.sCallbookType = c.type;
        const QStringList shown = Shown(form.PopupBuild(c.field, c.field == QString("AWARDTEXT") ? 2 : -1));
        const QStringList expected = c.top.isEmpty() ? QStringList{"Cancel", "Help"} : c.top + QStringList{"-", "Cancel", "Help"};
        EXPECT_EQ(shown, expected) << c.type << " " << c.field;
    }
    // With the call field empty the callbook items that need a call are gone.
    info.sCallbookType = "QRZ";
    form.Field("CallText")->clear();
    EXPECT_EQ(Shown(form.PopupBuild("NAMETEXT", -1)), (QStringList{"Cancel", "Help"}));
    EXPECT_EQ(Shown(form.PopupBuild("PREFIXTEXT", -1)).value(1), "Set Prefix/Country from Callbook");
}

TEST_F(EntryFieldsTest, PopupCommandsRunTheFillActions)
{
    Clock::ScopedFixed clock(QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC));
    TavoInfo& info = TavoInfo::Current();
    info.sRotorType = "Yaesu";
    info.sCallbookType = "QRZ";
    QStringList rotated;
    LogForm::Seams().RotorRotate = [&rotated](const QString& to) { rotated << to; };
    QStringList asked;
    QsoSources::Seams().callbookSearchCached = [&asked](const QString& call, QsoSources::CallbookFacts& f) {
        asked << call;
        f.sAddress = {"Main St"};
        f.sState = "MA";
        f.sCounty = "Middlesex";
        return true;
    };
    LogForm& form = LoadWithQsos(1);
    form.LogModeSwitch(9);
    form.Field("CallText")->setText("K1ABC");

    // The rotor item of the country field takes the prefix field's text.
    form.Field("PrefixText")->setText(" k ");
    EXPECT_EQ(Shown(form.PopupBuild("COUNTRYTEXT", -1)).value(2), "Set Rotor to K");
    form.PopupCommand("ReqPopupRotor");
    EXPECT_EQ(rotated, QStringList{"K"});
    form.Field("PrefixText")->clear();
    EXPECT_FALSE(Shown(form.PopupBuild("PREFIXTEXT", -1)).join("|").contains("Rotor"));

    // County and state from the callbook are two fills.
    form.PopupBuild("COUNTYTEXT", -1);
    form.PopupCommand("ReqPopupLookup");
    EXPECT_EQ(asked, (QStringList{"K1ABC", "K1ABC"}));
    EXPECT_EQ(form.Field("CountyText")->text(), "Middlesex");
    EXPECT_EQ(form.Field("StateText")->text(), "MA");

    // Shown through the Ui seam at a right-button release, and obeyed.
    form.Field("QSLSentText")->clear();
    scope.ui.PushText("Set QSL Sent Date to Today");
    QTest::mouseClick(form.Field("QSLSentText"), Qt::RightButton);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].style, Ui::KindMenu);
    const QString menu = scope.ui.Records()[0].text;  // the enabled items
    EXPECT_TRUE(menu.startsWith("Set QSL Sent Date to Today\nPaste\n")) << menu.toStdString();
    EXPECT_TRUE(menu.endsWith("\nCancel\nHelp")) << menu.toStdString();
    EXPECT_EQ(form.Field("QSLSentText")->text(), "03/09/26");
}

TEST_F(EntryFieldsTest, QslAndBureauLabelsSaveTheShownEntryFirst)
{
    Clock::ScopedFixed clock(QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC));
    MBandsModes::BandsModesInit();
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    TavoInfo& info = TavoInfo::Current();
    info.bLabelUpdateQSLSent = true;
    QStringList queued;
    LogForm::Seams().LabelFileAdd = [&queued](int source, const LogEntry* entry, int type) {
        queued << QString("%1:%2:%3").arg(source).arg(type).arg(entry ? "entry" : "fields");
        return true;
    };
    LogForm& form = LoadWithQsos(2);
    // The stored QSL dates and route of the shown QSO (K1).
    auto stored = [] {
        auto row = TavoDB::Get().oLogDatabase->OpenRecordset(
            "SELECT [QSLSent], [QSLRcvd], [QSLVia] FROM [Tavo] WHERE [Call] = 'K1'", Dao::RecordsetType::Snapshot);
        return QString("%1 %2 %3").arg(row->Value(0).toString(), row->Value(1).toString(), row->Value(2).toString());
    };
    Choose("ReqQsl");
    EXPECT_EQ(queued, QStringList{"1:1:fields"}) << scope.ui.Texts().join("|").toStdString();
    EXPECT_EQ(stored(), "20260309 -2 ");  // -2: no date
    EXPECT_EQ(form.iLogMode, 3);

    const struct {
        const char* via;
        const char* written;
    } cases[] = {{"", "Buro"}, {" DL1XYZ ", "Buro (DL1XYZ)"}, {"via bureau", "via bureau"}, {"BURO", "BURO"}};
    for (const auto& c : cases) {
        queued.clear();
        form.Field("QSLViaText")->setText(c.via);
        Choose("ReqBureau");
        EXPECT_EQ(queued, QStringList{"1:1:fields"}) << c.via;
        EXPECT_EQ(stored(), QString("20260309 20260309 ") + c.written);
        EXPECT_EQ(form.iLogMode, 3);
    }

    // A refused entry queues no label and stays in modify mode.
    queued.clear();
    form.Field("CallText")->clear();
    scope.ui.ClearRecords();
    Choose("ReqBureau");
    EXPECT_TRUE(queued.isEmpty());
    EXPECT_EQ(form.iLogMode, 6);

    // While adding, the label comes from the fields at once and nothing is saved yet.
    form.LogModeSwitch(9);
    form.Field("CallText")->setText("W9XYZ");
    Choose("ReqQsl");
    EXPECT_EQ(queued, QStringList{"1:1:fields"});
    EXPECT_EQ(form.iLogMode, 9);
    EXPECT_EQ(form.Field("QSLSentText")->text(), "03/09/26");
}

// The keyboard's request for the menu (Shift+F10, the Menu key) opens the field's menu as the right
// click does, once for each request, and its items work as they do from the mouse.
TEST_F(EntryFieldsTest, PopupOpensFromTheKeyboardAsFromTheMouse)
{
    MBandsModes::BandsModesInit();
    QsoSources::Seams().rigInfoGet = [](int64_t& hz, QString& mode, bool) {
        hz = 14025000;
        mode = "CW";
        return true;
    };
    TavoInfo::Current().sRigVia = "OmniRig1";
    LogForm& form = LoadWithQsos(1);
    form.LogModeSwitch(9);
    QLineEdit* freq = form.Field("FreqText");
    freq->setFocus();
    scope.ui.ClearRecords();

    QTest::mouseClick(freq, Qt::RightButton);
    QTest::keyClick(freq, Qt::Key_F10, Qt::ShiftModifier);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(3, 3), freq->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(freq, &menuKey);
    QStringList menus;
    for (const Ui::Record& r : scope.ui.Records())
        if (r.style == Ui::KindMenu)
            menus << r.text;
    ASSERT_EQ(menus.size(), 3) << scope.ui.Texts().join("|").toStdString();
    EXPECT_TRUE(menus[0].startsWith("Get Frequency from Rig\n")) << menus[0].toStdString();
    EXPECT_EQ(menus[1], menus[0]);
    EXPECT_EQ(menus[2], menus[0]);

    scope.ui.PushText("Get Frequency from Rig");
    QTest::keyClick(freq, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(freq->text(), "14.025");
    QLineEdit* mode = form.Field("ModeText");
    scope.ui.PushText("Get Mode from Rig");
    QTest::keyClick(mode, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(mode->text(), "CW");
}
