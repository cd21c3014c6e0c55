// The country picker, the "Set Country" prompt and the "Which Zone?" prompt: what they list and show, how
// their buttons answer, and their use through the Ui seam.

#include "core/MStatBar.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "refdata/CountryList.h"
#include "refdata/MBearing.h"
#include "core/LogWindowLink.h"
#include "refdata/PfxForm.h"
#include "refdata/ZoneForm.h"
#include "refdata/tests/PrefixTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using PrefixTest::Folders;
using PrefixTest::Row;

namespace {

// Rows: 1 EI, 2 G, 3 OY, 4 VP8, 5 W, 6 ZF, 7 *DL. Three names hold "ISL".
const QByteArray kPrefixes =
    "EI,Ireland,27,14,[53.3/8.0],ADIF=245,\r\n    EI,!\r\n"
    "G,England,27,14,[52.0/1.0],ADIF=223,\r\n    G,M,!\r\n"
    "OY,Faroe Islands,18,14,[62.0/7.0],ADIF=222,\r\n    OY,!\r\n"
    "VP8,Falkland Islands,16,13,[-51.7/58.9],ADIF=141,\r\n    VP8,!\r\n"
    "W,United States,0607,030405,[37.6/91.9],ADIF=291,\r\n    K,N,W,!\r\n"
    "ZF,Cayman Islands,11,8,[19.3/81.4],ADIF=69,\r\n    ZF,!\r\n"
    "*DL,Germany,28,14,ADIF=81,DELETED=1973-09-16,\r\n    DJ,!\r\n";

// Fixture that gives the tests a seven-row country table, a home station in row W, a scripted Ui
// and a recorder for status lines. SetUp installs pointers to the fixture's own members in global
// places, and TearDown takes them out again before those members die. Members are built in the
// order they are declared, so comments exists before link binds to it.
class CountryPickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders.WriteInstall("Prefixes", kPrefixes);
        // The table is read from the file just written, so the write has to come first. A failed
        // load ends SetUp here, and the texts of the message boxes shown so far are printed with
        // the failure.
        ASSERT_TRUE(MPrefixes::PrefixFileLoad()) << scope.ui.Texts().join("|").toStdString();
        TavoInfo::ResetCurrent();
        settings.sMyLatitude = "42 21.6 N";  // Boston
        settings.sMyLongitude = "71 03.6 W";
        // The home country is row 5, looked up once the table is loaded.
        // CallGuessShowsHeadingAndDistance relies on it when it expects no heading for W.
        settings.iMyPrefixIndex = Row("W");
        // The lambda reads the member each time it is called, so a test can change settings.bUseKm
        // midway and the next bearing uses kilometres. It holds this, which is why TearDown has to
        // clear the seam.
        MBearing::Seams().settings = [this] { return settings; };
        LogWindowLink::Install(&link);
        // Comes last, so that whatever the setup recorded is gone and the tests can count records
        // from zero.
        scope.ui.ClearRecords();
    }
    void TearDown() override
    {
        MBearing::Seams() = {};
        // The installed link is a member of this fixture; left in place, it would dangle once the
        // test object is destroyed.
        LogWindowLink::Install(nullptr);
        TavoInfo::ResetCurrent();
    }

    // The caption the picker gives a country shown for a call, from the bearing routine itself.
    QString Caption(int row, const QString& call) const
    {
        // A copy, because the bearing routine takes the country as a variable beside its results,
        // while row is still needed as it came in.
        int country = row;
        float bearing = 0, distance = 0, latitude = 0, longitude = 0;
        CallbookInfoRef none;
        // The caption starts as a blank and the prefix, " W" for row 5, and stays that way when
        // the bearing routine returns false.
        QString caption = " " + MPrefixes::Table().sCountryPrefix[row];
        // The casts drop the fraction instead of rounding: a bearing of 47.9 is shown as 47. The
        // unit is chosen from the same settings that the seam hands to the bearing routine.
        if (MBearing::BearingFromCall(call, country, bearing, distance, false, none, latitude, longitude, "", ""))
            caption += QString(" - Heading %1, Distance %2").arg(qint64(bearing)).arg(qint64(distance)) +
                       (settings.bUseKm ? " km" : " miles");
        return caption;
    }

    static int Selected(CountryList& d)
    {
        const auto rows = d.findChild<QListWidget*>("CountryBox")->selectionModel()->selectedRows();
        return rows.isEmpty() ? 0 : rows.first().row() + 1;
    }

    TestSupport::ScriptedUiScope scope;
    Folders folders;
    MBearing::Settings settings;
    QStringList comments;
    // The main window's status line, as the prompts write it.
    struct CommentLink : LogWindowLink {
        // A reference to the fixture's list, so that tests can read and clear comments directly
        // without going through the link.
        QStringList& out;
        explicit CommentLink(QStringList& o) : out(o) {}
        // Joins the number and the text into one string, so 4 with "Unknown prefix K1ABC" is
        // stored as "4:Unknown prefix K1ABC" and one comparison checks both.
        void LogComment(const QString& text, int bits) override { out << QString::number(bits) + ":" + text; }
    } link{comments};
};

}  // namespace

TEST_F(CountryPickers, ListsEveryCountryInRowOrder)
{
    CountryList d;
    auto* box = d.findChild<QListWidget*>("CountryBox");
    // An assertion and not an expectation, because item() returns null past the end and the lines
    // below dereference it.
    ASSERT_EQ(box->count(), 7);
    // The prefix is padded to eight columns: EI takes six blanks, VP8 and *DL five. The padding
    // lines the names up only in a fixed-width font, hence the font check below.
    EXPECT_EQ(box->item(0)->text(), "EI      Ireland");
    EXPECT_EQ(box->item(3)->text(), "VP8     Falkland Islands");
    EXPECT_EQ(box->item(6)->text(), "*DL     Germany");
    EXPECT_EQ(box->font().family(), "Courier");
    EXPECT_EQ(d.windowTitle(), " DXCC Country List");
    EXPECT_EQ(Selected(d), 0);

    // Browse: Exit, no Cancel. Select: Select and Cancel.
    auto* exit = d.findChild<QPushButton*>("CmdCtyExit");
    auto* cancel = d.findChild<QPushButton*>("CmdCtyCancel");
    EXPECT_EQ(exit->text(), "E&xit");
    // The dialog is not shown in this test, so isVisible() would be false for any button;
    // isHidden() tells whether the button itself was hidden.
    EXPECT_TRUE(cancel->isHidden());
    d.SetDisplayType(2);
    EXPECT_EQ(exit->text(), "&Select");
    EXPECT_FALSE(cancel->isHidden());
}

TEST_F(CountryPickers, NameSearchCountsSelectsAndWraps)
{
    CountryList d;
    d.show();
    auto* text = d.findChild<QLineEdit*>("CountryText");
    auto* next = d.findChild<QPushButton*>("CommandNext");
    auto* message = d.findChild<QLabel*>("MatchMessage");
    EXPECT_FALSE(next->isEnabled());

    text->setText("isl");
    // Case is ignored. "isl" is found in Faroe Islands (3), Falkland Islands (4) and Cayman
    // Islands (6), but not in Ireland.
    EXPECT_EQ(Selected(d), 3);  // the first from row 1
    EXPECT_EQ(message->text(), "3 matches");
    EXPECT_TRUE(next->isEnabled());
    // A name search has no call to work from, so the caption is the one for the country with an
    // empty call.
    EXPECT_EQ(d.windowTitle(), Caption(3, ""));
    // Row 5 does not match and is skipped between 4 and 6. After 6 the search starts over at the
    // top and finds 3, and the last click shows that it goes on normally from there.
    const int expected[] = {4, 6, 3, 4};  // wraps after the last row
    for (int row : expected) {
        next->click();
        EXPECT_EQ(Selected(d), row);
        EXPECT_EQ(message->text(), "3 matches");
    }

    // Blanks around the text are ignored, so this matches Ireland alone. With one match there is
    // nothing to step to, and Next is disabled.
    text->setText(" irel ");
    EXPECT_EQ(Selected(d), 1);
    EXPECT_EQ(message->text(), "1 match");
    EXPECT_FALSE(next->isEnabled());
    text->setText("atlantis");
    EXPECT_EQ(message->text(), "No matches");
    EXPECT_EQ(Selected(d), 1);  // nothing found: the selection stays
    text->setText("");
    // An empty field clears the message; it is not reported as "No matches".
    EXPECT_EQ(message->text(), "");
    EXPECT_FALSE(next->isEnabled());

    // The position goes in as the row to search on from and comes out as the row found. From 6 the
    // search wraps to 3, while the count still covers the whole table.
    int position = 6, count = 0;
    CountryList::CountryNameSearch("ISL", position, count);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(count, 3);
    // Empty text matches nothing: the count becomes 0 and the position keeps the 3 left by the
    // call before.
    CountryList::CountryNameSearch("", position, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(position, 3);
}

TEST_F(CountryPickers, CallGuessShowsHeadingAndDistance)
{
    CountryList d;
    d.show();
    auto* call = d.findChild<QLineEdit*>("CallText");
    // The call is trimmed and its case ignored: the caption expected below is built from "G4ABC",
    // and the G prefix leads to row 2.
    call->setText(" g4abc ");
    EXPECT_EQ(Selected(d), 2);
    const QString caption = Caption(2, "G4ABC");
    EXPECT_TRUE(caption.startsWith(" G - Heading ")) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(" miles"));
    EXPECT_EQ(d.windowTitle(), caption);

    call->setText("Q9");  // no country: nothing changes
    EXPECT_EQ(Selected(d), 2);
    EXPECT_EQ(d.windowTitle(), caption);

    // Changed while the picker is open: the unit is read again for the next caption, not kept from
    // when the dialog was built.
    settings.bUseKm = true;
    call->setText("EI5AB");
    EXPECT_EQ(Selected(d), 1);
    EXPECT_TRUE(d.windowTitle().endsWith(" km"));
    EXPECT_EQ(d.windowTitle(), Caption(1, "EI5AB"));

    // A line chosen in the list shows its country; the home country has no bearing of its own.
    d.findChild<QListWidget*>("CountryBox")->setCurrentRow(4);
    EXPECT_EQ(d.windowTitle(), " W");
    d.findChild<QListWidget*>("CountryBox")->setCurrentRow(3);
    // Choosing a line drops the call typed earlier: the caption matches the one for an empty call,
    // not the one for EI5AB.
    EXPECT_EQ(d.windowTitle(), Caption(4, ""));
}

TEST_F(CountryPickers, ExitSelectAndCancel)
{
    {  // select mode without a line: the message, and the picker stays
        CountryList d;
        d.SetDisplayType(2);
        d.show();
        d.findChild<QPushButton*>("CmdCtyExit")->click();
        ASSERT_EQ(scope.ui.Records().size(), 1);
        EXPECT_EQ(scope.ui.Records()[0].text,
                  "No entry selected in list.  Click on an entry or use a query to select an entry.");
        EXPECT_EQ(scope.ui.Records()[0].title, "Country List");
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.bOKFlag);

        auto* box = d.findChild<QListWidget*>("CountryBox");
        // The row is selected before the signal is emitted by hand, as the first click of a real
        // double click would do.
        box->setCurrentRow(4);
        emit box->itemDoubleClicked(box->item(4));
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.bOKFlag);
        EXPECT_EQ(d.iCountryIndex, 5);
    }
    {  // browse: Exit without a line hands back nothing; a double click does nothing
        CountryList d;
        d.show();
        auto* box = d.findChild<QListWidget*>("CountryBox");
        box->setCurrentRow(1);
        emit box->itemDoubleClicked(box->item(1));
        EXPECT_TRUE(d.isVisible());
        // The current item survives clearSelection, so Exit has to go by the selection to hand
        // back 0 here instead of 2.
        box->clearSelection();
        d.findChild<QPushButton*>("CmdCtyExit")->click();
        // Exit sets the flag even without a country. A caller has to look at the index as well
        // before using it.
        EXPECT_TRUE(d.bOKFlag);
        EXPECT_EQ(d.iCountryIndex, 0);
    }
    {  // Cancel and Esc in select mode
        CountryList d;
        d.SetDisplayType(2);
        d.show();
        d.findChild<QListWidget*>("CountryBox")->setCurrentRow(1);
        // The key goes to the dialog itself. Although a line is selected, Esc leaves the index at
        // 0 and the flag false.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.bOKFlag);
        EXPECT_EQ(d.iCountryIndex, 0);
    }
}

TEST_F(CountryPickers, SelectThroughTheUiSeam)
{
    // Type 2 is select mode and type 1 browse mode. A pushed Text answer stands for a typed call:
    // "vp8xyz" gives row 4. Without a line, OK brings up a message box in select mode and none in
    // browse mode, yet both return false.
    const struct {
        int type;
        Ui::Answer answer;
        bool result;
        int row;
        int boxes;  // message boxes besides the picker
    } cases[] = {
        {2, {Ui::Answer::Text, "vp8xyz"}, true, 4, 0},
        {2, {Ui::Answer::Text, "DJ1AB"}, false, 0, 1},   // resolves to nothing: Select finds no line
        {2, {Ui::Answer::Cancel, ""}, false, 0, 0},
        {2, {Ui::Answer::OK, ""}, false, 0, 1},
        {1, {Ui::Answer::OK, ""}, false, 0, 0},         // browse, Exit without a line
        {1, {Ui::Answer::Cancel, ""}, false, 0, 0},
        {1, {Ui::Answer::Text, "OY1A"}, true, 3, 0},
    };
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        // The answer has to be queued before the call, because the picker asks for it while the
        // call is still running.
        scope.ui.Push(c.answer);
        // Starts at -1, a value the picker does not hand back, so the zeros in the table prove
        // that row is written on failure too.
        int row = -1;
        QWidget owner;
        EXPECT_EQ(MDX::CountryListSelect(c.type, row, &owner), c.result) << c.answer.text.toStdString();
        EXPECT_EQ(row, c.row) << c.answer.text.toStdString();
        // The picker itself is recorded first and message boxes come after it. The assertion also
        // guards the access to record 0 below.
        ASSERT_EQ(scope.ui.Records().size(), 1 + c.boxes);
        EXPECT_EQ(scope.ui.Records()[0].text, "CountryList");
    }
}

TEST_F(CountryPickers, SetCountryPromptByType)
{
    // Type 3 has a guess to confirm, so it enables and checks OptionUse, names the country and
    // shows the check box. Types 2 and 1 have none: they start on OptionList and leave the name
    // blank, even though "United States" is passed to them as well.
    const struct {
        int type;
        const char* status;
        const char* caption;
        bool useEnabled;
        const char* checked;
        const char* name;
        bool keepShown;
    } cases[] = {
        {3, "4:Verify country guess for K1ABC", " K1ABC - Verify country guess", true, "OptionUse", "United States",
         true},
        {2, "4:Can't guess country for K1ABC", " K1ABC - Can't guess country", false, "OptionList", "", false},
        {1, "4:Unknown prefix K1ABC", " K1ABC - Unknown prefix", false, "OptionList", "", false},
    };
    for (const auto& c : cases) {
        for (bool verify : {true, false}) {
            // Each form writes one status line, and the comparison below expects the list to hold
            // exactly that one.
            comments.clear();
            PfxForm f;
            EXPECT_EQ(f.windowTitle(), " Set Country");
            EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
            f.SetDialogType(c.type, "United States", "K1ABC", verify);
            EXPECT_EQ(comments, QStringList{c.status});
            EXPECT_EQ(f.windowTitle(), c.caption);
            EXPECT_EQ(f.findChild<QRadioButton*>("OptionUse")->isEnabled(), c.useEnabled);
            EXPECT_TRUE(f.findChild<QRadioButton*>(c.checked)->isChecked());
            EXPECT_EQ(f.findChild<QLabel*>("CtyName")->text(), c.name);
            auto* keep = f.findChild<QCheckBox*>("KeepVerifying");
            EXPECT_EQ(!keep->isHidden(), c.keepShown);
            // The check box takes over the verify value even for the types that hide it, so the
            // state is right whether or not the user can see it.
            EXPECT_EQ(keep->isChecked(), verify);
        }
    }
}

// The title bar holds the whole caption beside the window manager's icon and buttons, however long the
// call it names, also where the bar sets its caption in a font larger than the window's own.
TEST_F(CountryPickers, SetCountryPromptIsWideEnoughForItsTitle)
{
    const struct {
        const char* call;
        double titleScale;  // the title bar's font against the window's
    } cases[] = {{"/DL1ABC/", 1.0}, {"VP2V/DL1ABC/QRP/XYZ", 1.0}, {"VP2V/DL1ABC/QRP/XYZ", 1.25}};
    for (const auto& c : cases) {
        PfxForm f;
        f.SetDialogType(2, QString(), c.call, true);
        // The form is not shown here, so it has to be told to take the size its contents and title
        // ask for.
        f.adjustSize();
        QFont bold = f.font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * c.titleScale);
        const QFontMetrics metrics(bold);
        // Room for the icon and buttons is reckoned as four line heights beside the text: with
        // metrics 20 pixels high, the form must be 80 pixels wider than its caption.
        EXPECT_GE(f.width(), metrics.horizontalAdvance(f.windowTitle()) + 4 * metrics.height())
            << f.width() << " for " << f.windowTitle().toStdString() << " at " << c.titleScale;
    }
}

TEST_F(CountryPickers, SetCountryAnswers)
{
    const struct {
        int type;
        const char* option;  // clicked before OK
        bool keep;
        // The number belongs to the option and not to the prompt's type: use is 1, list 2, unknown
        // 3 and edit 4. OptionList gives 2 under type 3 and under type 2.
        int selection;
    } cases[] = {
        {3, "OptionUse", true, 1},    {3, "OptionList", false, 2}, {3, "OptionUnknown", true, 3},
        {3, "OptionEdit", false, 4},  {2, "OptionList", true, 2},  {1, "OptionUnknown", false, 3},
    };
    for (const auto& c : cases) {
        PfxForm f;
        // Opened with the opposite of the wanted value, so that setChecked below is a real change
        // and the result cannot come from the initial state.
        f.SetDialogType(c.type, "", "K1ABC", !c.keep);
        f.show();
        f.findChild<QRadioButton*>(c.option)->click();
        f.findChild<QCheckBox*>("KeepVerifying")->setChecked(c.keep);
        f.findChild<QPushButton*>("CommandOK")->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(f.bOKFlag);
        EXPECT_EQ(f.iSelection, c.selection) << c.option;
        EXPECT_EQ(f.bKeepVerifying, c.keep);
    }

    // Through the seam: "Use the guess" cannot be chosen when it is disabled; Cancel hands back nothing.
    scope.ui.PushText("1");
    PfxForm cantGuess;
    cantGuess.SetDialogType(2, "", "XX1", true);
    cantGuess.Run();
    EXPECT_TRUE(cantGuess.bOKFlag);
    EXPECT_EQ(cantGuess.iSelection, 2);

    // The number before the comma picks the option and the one after it sets the check box: option
    // 3, and verifying off although the form opened with it on.
    scope.ui.PushText("3,0");
    PfxForm verify;
    verify.SetDialogType(3, "England", "G4ABC", true);
    verify.Run();
    EXPECT_EQ(verify.iSelection, 3);
    EXPECT_FALSE(verify.bKeepVerifying);

    scope.ui.PushCancel();
    PfxForm cancelled;
    cancelled.SetDialogType(3, "England", "G4ABC", true);
    cancelled.Run();
    EXPECT_FALSE(cancelled.bOKFlag);
    // The records of the earlier runs are still there, so the cancelled prompt is the last one.
    EXPECT_EQ(scope.ui.Records().back().text, "PfxForm");
}

TEST_F(CountryPickers, ZonePromptChecksTheZone)
{
    // With OptionSet the zone must be 1 to 40 or "?", and the text is handed back as typed: "05"
    // keeps its zero. The other two options ignore the 7 in the field: unknown gives "?" and edit
    // gives an empty zone, both accepted.
    const struct {
        const char* option;
        const char* typed;
        bool ok;
        const char* zone;
    } cases[] = {
        {"OptionSet", "41", false, ""}, {"OptionSet", "0", false, ""},  {"OptionSet", "x", false, ""},
        {"OptionSet", "", false, ""},   {"OptionSet", "?", true, "?"},  {"OptionSet", "05", true, "05"},
        {"OptionSet", "40", true, "40"}, {"OptionUnknown", "7", true, "?"}, {"OptionEdit", "7", true, ""},
    };
    for (const auto& c : cases) {
        ZoneForm z;
        EXPECT_EQ(z.windowTitle(), "Which Zone?");
        EXPECT_EQ(z.ZoneBlurb()->text(), "Zone could be...");
        EXPECT_TRUE(z.findChild<QRadioButton*>("OptionUnknown")->isChecked());
        z.show();
        z.findChild<QLineEdit*>("TheZone")->setText(c.typed);
        // Clicked after the text is filled in, so that this option is the one in force when OK is
        // pressed, whatever filling the field did.
        z.findChild<QRadioButton*>(c.option)->click();
        z.findChild<QPushButton*>("CmdOK")->click();
        EXPECT_EQ(z.bOKFlag, c.ok) << c.typed;
        EXPECT_EQ(z.sZone, c.zone) << c.typed;
        // A refused zone keeps the prompt open and reports the error in the title bar, with sZone
        // left empty.
        EXPECT_EQ(z.isVisible(), !c.ok);
        EXPECT_EQ(z.windowTitle(), c.ok ? "Which Zone?" : " Zone must be 1-40");
    }
    EXPECT_EQ(ZoneForm().findChild<QLineEdit*>("TheZone")->maxLength(), 2);
}

TEST_F(CountryPickers, ZonePromptClicksAndSeam)
{
    ZoneForm z;
    z.show();
    // The form opens on OptionUnknown; a click into the field is enough to switch to OptionSet.
    QTest::mouseClick(z.findChild<QLineEdit*>("TheZone"), Qt::LeftButton);
    EXPECT_TRUE(z.findChild<QRadioButton*>("OptionSet")->isChecked());
    z.findChild<QPushButton*>("CmdCancel")->click();
    EXPECT_FALSE(z.bOKFlag);
    EXPECT_EQ(z.sZone, "");

    const struct {
        // An empty zone has two meanings here: back to editing with the flag true, and cancelled
        // or refused with the flag false. The flag has to be read before the zone.
        Ui::Answer answer;
        bool ok;
        const char* zone;
    } cases[] = {
        {{Ui::Answer::OK, ""}, true, "?"},          // as it opens: unknown
        {{Ui::Answer::Text, "14"}, true, "14"},
        {{Ui::Answer::Text, ""}, true, ""},         // back to editing
        {{Ui::Answer::Text, "99"}, false, ""},      // refused: closed as cancelled
        {{Ui::Answer::Cancel, ""}, false, ""},
    };
    for (const auto& c : cases) {
        scope.ui.Push(c.answer);
        ZoneForm form;
        form.ZoneBlurb()->setText("Zone could be 05, 04, 03");
        form.Run();
        EXPECT_EQ(form.bOKFlag, c.ok) << c.answer.text.toStdString();
        EXPECT_EQ(form.sZone, c.zone) << c.answer.text.toStdString();
    }
}

TEST_F(CountryPickers, StatusLineOfTheRegisteredMainWindowWithoutItsOwnRoutine)
{
    // Removes the fixture's recorder. Current() still returns a usable link, which now works on
    // the registered main window itself.
    LogWindowLink::Install(nullptr);
    QWidget log;
    log.setObjectName("LogForm");
    auto* bar = new QStatusBar(&log);
    // The names match the main window's own, so the bar can be found under the window; the text is
    // expected in panel 1 of the two added below.
    bar->setObjectName("StatusBar1");
    MStatBar::PanelsAdd(bar, 2);
    WindowRegistry::Current().oLogForm = &log;
    PfxForm f;
    f.SetDialogType(1, "", "XX9", false);
    EXPECT_EQ(MStatBar::Panel(&log, 1)->text(), "Unknown prefix XX9");
    LogWindowLink::Current().SetMousePointer(LogWindowLink::PointerBusy);
    EXPECT_EQ(log.cursor().shape(), Qt::WaitCursor);
    LogWindowLink::Current().SetMousePointer(LogWindowLink::PointerNormal);
    EXPECT_EQ(log.cursor().shape(), Qt::ArrowCursor);
    // The registry still points to log, a local of this test, and has to forget it before the
    // window is destroyed.
    WindowRegistry::Reset();
}
