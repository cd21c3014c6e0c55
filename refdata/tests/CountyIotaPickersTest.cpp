// The county picker and the IOTA picker: their lines, the state jump and the name search, and what their
// buttons and the Ui seam hand back.

#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "refdata/CountyList.h"
#include "refdata/IOTAForm.h"
#include "refdata/MCounties.h"
#include "refdata/MIota.h"
#include "refdata/MStates.h"
#include "core/LogWindowLink.h"
#include "testsupport/TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Reference lists in an install folder of their own; the main window's pointer calls recorded.
class Pickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        MStates::StatesInit();
        // Reset before the folder is set; the other way round, the reset would discard the install
        // folder that the lists are read from.
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sInstallAreaName = dir.path();
        TavoInfo::ResetCurrent();
        LogWindowLink::Install(&link);
    }
    void TearDown() override
    {
        LogWindowLink::Install(nullptr);
        // The county and IOTA lists are global and outlive a test. Emptying them makes the next
        // test read its own files, which matters most for the IOTA list, as it loads on first use.
        MCounties::Data() = {};
        MIota::Data() = {};
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    // Puts a reference list into the temporary install folder. A test has to write its files
    // before it calls the matching load.
    void Write(const char* name, const QByteArray& text) { TestSupport::WriteBytes(dir.filePath(name), text); }

    // Collects the texts of a list box from top to bottom, so that one comparison covers both the
    // content and the order.
    static QStringList Lines(const QWidget& w, const char* box)
    {
        QStringList lines;
        auto* list = w.findChild<QListWidget*>(box);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    static int Selected(const QWidget& w, const char* box)
    {
        const auto rows = w.findChild<QListWidget*>(box)->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    QTemporaryDir dir;
    TestSupport::ScriptedUiScope scope;
    QList<int> pointers;
    // The main window's busy pointer, as the pickers set it.
    struct PointerLink : LogWindowLink {
        QList<int>& out;
        explicit PointerLink(QList<int>& o) : out(o) {}
        // Keeps the codes in the order they arrive, so a test can check the last one as well as
        // the full sequence.
        void SetMousePointer(int code) override { out << code; }
    } link{pointers};
};

const QByteArray kCounties = "AK District 1\r\nAK District 2\r\nAL Autauga\r\nNY Albany\r\nNY Bronx\r\n"
                             "TX Harris\r\nXX Nowhere\r\n";
// A number, a colon and the name; the picker shows just the name, after "AK".
const QByteArray kBoroughs = "1:Juneau\r\n2:Nome\r\n";

}  // namespace

TEST_F(Pickers, CountyLinesAndStateJump)
{
    Write("Counties.lst", kCounties);
    Write("Alaska.lst", kBoroughs);
    ASSERT_TRUE(MCounties::CountiesInit());
    CountyList d;
    EXPECT_EQ(d.windowTitle(), " U.S. County List");
    EXPECT_EQ(Lines(d, "CountyBox"), QStringList({"AK District 1", "AK District 2", "AK Juneau", "AK Nome",
                                                  "AL Autauga", "NY Albany", "NY Bronx", "TX Harris", " Nowhere"}));
    EXPECT_EQ(Selected(d, "CountyBox"), -1);

    auto* state = d.findChild<QLineEdit*>("StateText");
    const struct {
        const char* text;
        int line;
    } jumps[] = {{"ny", 5}, {"ak", 0}, {"Texas", 7}, {"Alaska", 0}, {"al", 4}, {"Atlantis", 4}, {"", 4}};
    for (const auto& j : jumps) {
        state->setText(j.text);
        EXPECT_EQ(Selected(d, "CountyBox"), j.line) << j.text;
    }

    // The initial state of SetDisplayType jumps as well.
    CountyList other;
    other.SetDisplayType(2, "TX");
    EXPECT_EQ(Selected(other, "CountyBox"), 7);
    // The cursor stands behind the two letters filled in, so further typing adds to them.
    EXPECT_EQ(other.findChild<QLineEdit*>("StateText")->cursorPosition(), 2);
}

TEST_F(Pickers, CountyButtons)
{
    Write("Counties.lst", kCounties);
    Write("Alaska.lst", kBoroughs);
    ASSERT_TRUE(MCounties::CountiesInit());
    {  // select mode without a line: the message, and the picker stays
        CountyList d;
        d.SetDisplayType(2, "");
        d.show();
        EXPECT_EQ(d.findChild<QPushButton*>("CmdSelect")->text(), "&Select");
        EXPECT_TRUE(d.findChild<QPushButton*>("CmdCancel")->isVisible());
        d.findChild<QPushButton*>("CmdSelect")->click();
        ASSERT_EQ(scope.ui.Records().size(), 1);
        EXPECT_EQ(scope.ui.Records()[0].text,
                  "No entry selected in list.  Click on an entry or use 'Move to' to select an entry.");
        EXPECT_EQ(scope.ui.Records()[0].title, "Select County");
        EXPECT_TRUE(d.isVisible());
        auto* box = d.findChild<QListWidget*>("CountyBox");
        box->setCurrentRow(3);
        emit box->itemDoubleClicked(box->item(3));
        EXPECT_TRUE(d.bOKFlag);
        EXPECT_EQ(d.sState, "AK");
        EXPECT_EQ(d.sCounty, "Nome");
    }
    {  // browse: Exit, no Cancel; Exit hands back the selected line, or nothing
        CountyList d;
        d.SetDisplayType(1, "");
        d.show();
        EXPECT_EQ(d.findChild<QPushButton*>("CmdSelect")->text(), "E&xit");
        EXPECT_FALSE(d.findChild<QPushButton*>("CmdCancel")->isVisible());
        d.findChild<QPushButton*>("CmdSelect")->click();
        // Exit reports success even though no line is selected; the empty state tells the caller
        // that nothing was chosen.
        EXPECT_TRUE(d.bOKFlag);
        EXPECT_EQ(d.sState, "");
    }
}

TEST_F(Pickers, CountyListSelectThroughTheUiSeam)
{
    Write("Counties.lst", kCounties);
    Write("Alaska.lst", kBoroughs);
    ASSERT_TRUE(MCounties::CountiesInit());
    const struct {
        int type;
        const char* state;
        Ui::Answer answer;
        bool result;
        const char* county;
        const char* stateOut;
    } cases[] = {
        {2, " tx ", {Ui::Answer::OK, ""}, true, "Harris", "TX"},   // the initial state's first county
        {2, "", {Ui::Answer::Text, "ny bronx"}, true, "Bronx", "NY"},
        {2, "", {Ui::Answer::Text, "Alaska"}, true, "District 1", "AK"},
        {2, "TX", {Ui::Answer::Cancel, ""}, false, "", ""},
        {1, "", {Ui::Answer::OK, ""}, false, "", ""},              // browse without a line
        {1, "ny", {Ui::Answer::Cancel, ""}, true, "Albany", "NY"}, // Esc presses Exit when browsing
        {2, "", {Ui::Answer::Text, " Nowhere"}, false, "", ""},    // a county without a state is no answer
    };
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        pointers.clear();
        scope.ui.Push(c.answer);
        // The old county name shows that a call without a result empties it. In the cancelled "TX"
        // case the state passed in is emptied too.
        QString county = "old", state = c.state;
        QWidget owner;
        EXPECT_EQ(MCounties::CountyListSelect(c.type, county, state, &owner), c.result) << c.state;
        EXPECT_EQ(county, c.county) << c.state;
        EXPECT_EQ(state, c.stateOut) << c.state;
        EXPECT_EQ(scope.ui.Records().value(0).text, "CountyList");
        // Each call sets the pointer once, to 0, whether or not a county was chosen.
        EXPECT_EQ(pointers, QList<int>({0}));
    }
}

TEST_F(Pickers, IotaLinesAndNameSearch)
{
    // The last line has a reference number and no name. It is kept in the list and shown with the
    // separating blank at its end.
    Write("IOTA.lst", "EU-005 Great Britain\r\nEU-115 Ireland\r\nNA-001 Bermuda Islands\r\n"
                      "OC-001 Australia\r\nAF-004\r\n");
    ASSERT_TRUE(MIota::IOTAListLoad());
    IOTAForm d;
    d.SetDisplayType(2);
    d.show();
    EXPECT_EQ(d.windowTitle(), " Islands-On-The-Air");
    EXPECT_EQ(Lines(d, "IOTABox"), QStringList({"EU-005 Great Britain", "EU-115 Ireland", "NA-001 Bermuda Islands",
                                                "OC-001 Australia", "AF-004 "}));
    auto* text = d.findChild<QLineEdit*>("GuessText");
    auto* guess = d.findChild<QPushButton*>("CmdGuess");
    // As the default button, it is what Enter presses in the dialog.
    EXPECT_TRUE(guess->isDefault());

    // Blanks alone count as no text: a message box appears and no search is made.
    text->setText("   ");
    guess->click();
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "Fill in part of an island name first!");
    EXPECT_EQ(scope.ui.Records()[0].title, "Match IOTA");

    // From the first line when none is selected, then on from the selected one, wrapping.
    text->setText("an");
    EXPECT_EQ(guess->text(), "&Match");
    // "an" is in Ireland (1) and Bermuda Islands (2) but not in Great Britain or Australia, so the
    // third click wraps round to 1. Case is ignored.
    const int found[] = {1, 2, 1};
    for (int line : found) {
        guess->click();
        EXPECT_EQ(Selected(d, "IOTABox"), line);
        EXPECT_EQ(guess->text(), "&Next");
    }
    text->setText("IRELAND");  // only the selected line matches: it is selected again
    EXPECT_EQ(guess->text(), "&Match");
    guess->click();
    EXPECT_EQ(Selected(d, "IOTABox"), 1);
    d.findChild<QListWidget*>("IOTABox")->setCurrentRow(4);
    text->setText("britain");  // from the last line on to the first
    guess->click();
    EXPECT_EQ(Selected(d, "IOTABox"), 0);

    text->setText("Atlantis");
    guess->click();
    // A failed search leaves the selection alone and puts its message in the title bar, quoting
    // the text as typed.
    EXPECT_EQ(Selected(d, "IOTABox"), 0);
    EXPECT_EQ(d.windowTitle(), " Couldn't find 'Atlantis'.");
    EXPECT_EQ(guess->text(), "&Match");
    EXPECT_EQ(scope.ui.Records().size(), 1);  // a beep, no box
}

TEST_F(Pickers, IotaButtons)
{
    Write("IOTA.lst", "EU-005 Great Britain\r\nEU-115 Ireland\r\n");
    ASSERT_TRUE(MIota::IOTAListLoad());
    {  // select mode: no line gives the message; a double click selects
        IOTAForm d;
        d.SetDisplayType(2);
        d.show();
        EXPECT_TRUE(d.findChild<QPushButton*>("CmdIOTACancel")->isVisible());
        // Select with nothing selected must not close the picker; the message is the single record
        // so far, as loading the list added none.
        d.findChild<QPushButton*>("CmdIOTAExit")->click();
        ASSERT_EQ(scope.ui.Records().size(), 1);
        EXPECT_EQ(scope.ui.Records()[0].text,
                  "No entry selected in list.  Click on an entry or use 'Match' to select an entry.");
        EXPECT_EQ(scope.ui.Records()[0].title, "IOTA");
        EXPECT_TRUE(d.isVisible());
        auto* box = d.findChild<QListWidget*>("IOTABox");
        box->setCurrentRow(1);
        emit box->itemDoubleClicked(box->item(1));
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.bOKFlag);
        EXPECT_EQ(d.iIOTAIndex, 2);
    }
    {  // browse: a double click does nothing; Exit hands back the line
        IOTAForm d;
        d.SetDisplayType(1);
        d.show();
        EXPECT_EQ(d.findChild<QPushButton*>("CmdIOTAExit")->text(), "E&xit");
        EXPECT_FALSE(d.findChild<QPushButton*>("CmdIOTACancel")->isVisible());
        auto* box = d.findChild<QListWidget*>("IOTABox");
        box->setCurrentRow(0);
        emit box->itemDoubleClicked(box->item(0));
        EXPECT_TRUE(d.isVisible());
        d.findChild<QPushButton*>("CmdIOTAExit")->click();
        EXPECT_TRUE(d.bOKFlag);
        EXPECT_EQ(d.iIOTAIndex, 1);
    }
    {  // the close box hands back nothing
        IOTAForm d;
        d.SetDisplayType(1);
        d.show();
        d.findChild<QListWidget*>("IOTABox")->setCurrentRow(0);
        // Closing the window is not the same as pressing Exit: the flag stays false even with a
        // line selected.
        d.close();
        EXPECT_FALSE(d.bOKFlag);
    }
}

TEST_F(Pickers, IotaListSelectLoadsOnFirstUse)
{
    // A missing list: the load's message, no picker, and the next use tries again.
    int index = -1;
    // IOTA.lst has not been written yet, so the load fails and the call returns before a picker
    // opens. No answer is queued for it.
    EXPECT_FALSE(MIota::IOTAListSelect(2, index, nullptr));
    // The index started at -1, so the failed call has set it to 0 itself.
    EXPECT_EQ(index, 0);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "IOTA Load");
    // The pointer calls are 11 and then 0, so it ends on 0 after a failed load as well.
    EXPECT_EQ(pointers, QList<int>({11, 0}));

    // The failed load is not remembered: with the file now in place, the first case below loads
    // the list on its own.
    Write("IOTA.lst", "EU-005 Great Britain\r\nEU-115 Ireland\r\nNA-001 Bermuda\r\n");
    // Text is matched against the reference number as well as the name, without regard to case:
    // "eu-115" gives entry 2 and "berm" entry 3. Browse mode with OK and no line returns false and
    // 0.
    const struct {
        int type;
        Ui::Answer answer;
        bool result;
        int index;
    } cases[] = {
        {2, {Ui::Answer::Text, "eu-115"}, true, 2},
        {2, {Ui::Answer::Text, "berm"}, true, 3},
        {2, {Ui::Answer::Cancel, ""}, false, 0},
        {1, {Ui::Answer::OK, ""}, false, 0},
        {1, {Ui::Answer::Text, "NA-001"}, true, 3},
    };
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        pointers.clear();
        scope.ui.Push(c.answer);
        QWidget owner;
        // The index still holds the result of the case before, so the Cancel case shows 3 being
        // replaced by 0.
        EXPECT_EQ(MIota::IOTAListSelect(c.type, index, &owner), c.result) << c.answer.text.toStdString();
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(scope.ui.Records().value(0).text, "IOTAForm");
        // Stays at 3 through all the cases: calling again does not add the entries a second time.
        EXPECT_EQ(MIota::Data().iIOTACount, 3);
        // Just the last code is checked, because the case that loads the list may record more
        // pointer calls than the later ones.
        EXPECT_EQ(pointers.last(), 0);
    }
}
