// The callsign list window: its lines, New and Delete through the prompts, and what Exit, Cancel and the
// close box leave in the list and in "DXCalls.ini".

#include "core/MMsgBox.h"
#include "refdata/CallsignList.h"
#include "refdata/tests/PrefixTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <gtest/gtest.h>

using PrefixTest::Folders;
using PrefixTest::Main;
using PrefixTest::Row;

namespace {

const QByteArray kPrefixes =
    "G,England,27,14,[52.0/1.0],ADIF=223,\r\n    G,M,!\r\n"
    "KH6,Hawaii,61,31,ADIF=110,\r\n    KH6,!\r\n"
    "W,United States,0607,030405,ADIF=291,\r\n    K,N,W,!\r\n";

class CallsignListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders.WriteInstall("Prefixes", kPrefixes);
        folders.WriteData("DXCalls.ini", "[DXCalls]\r\nK1ABC=110\r\nKH6/W1XYZ=291\r\nVERYLONGCALL1/P=223\r\n");
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());
        ASSERT_EQ(oDXCallsigns().Count(), 3);
        scope.ui.ClearRecords();
    }

    QStringList Lines(const CallsignList& w) const
    {
        QStringList lines;
        auto* box = w.findChild<QListWidget*>("CallsignBox");
        for (int i = 0; i < box->count(); ++i)
            lines << box->item(i)->text();
        return lines;
    }
    QByteArray File() const { return TestSupport::ReadBytes(folders.DataPath("DXCalls.ini")); }
    static void Click(CallsignList& w, const char* name) { w.findChild<QPushButton*>(name)->click(); }
    static void Select(CallsignList& w, int line) { w.findChild<QListWidget*>("CallsignBox")->setCurrentRow(line); }

    TestSupport::ScriptedUiScope scope;
    Folders folders;
};

}  // namespace

TEST_F(CallsignListTest, OneLinePerEntry)
{
    CallsignList w;
    EXPECT_EQ(w.windowTitle(), " Callsign List");
    EXPECT_EQ(Lines(w), QStringList({"K1ABC        KH6      Hawaii", "KH6/W1XYZ    W        United States",
                                     "VERYLONGCALL1/P G        England"}));
    EXPECT_TRUE(w.findChild<QPushButton*>("CmdExit")->isDefault());

    // Entries emptied by a deletion are not listed.
    oDXCallsigns().CallsignListDelete("K1ABC");
    CallsignList again;
    EXPECT_EQ(Lines(again).size(), 2);
}

TEST_F(CallsignListTest, DeleteAsksAndExitWrites)
{
    CallsignList w;
    w.show();
    Click(w, "CmdDelete");
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "No entry selected.");
    EXPECT_EQ(scope.ui.Records()[0].title, "Delete Callsign");

    Select(w, 0);
    scope.ui.PushNo();
    Click(w, "CmdDelete");
    EXPECT_EQ(Lines(w).size(), 3);
    ASSERT_EQ(scope.ui.Records().size(), 2);
    EXPECT_EQ(scope.ui.Records()[1].text, "Are you sure you want to delete the entry:\r\n\r\nK1ABC        KH6      Hawaii");
    EXPECT_EQ(scope.ui.Records()[1].style, Ui::YesNo | Ui::Question | Ui::DefaultButton2);

    scope.ui.PushYes();
    Click(w, "CmdDelete");
    EXPECT_EQ(Lines(w).size(), 2);  // the line goes at once
    EXPECT_EQ(oDXCallsigns().CallsignListToIndex("K1ABC"), 0);
    const QByteArray before = File();
    EXPECT_TRUE(before.contains("K1ABC="));

    Click(w, "CmdExit");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(File(), "[DXCalls]\r\nKH6/W1XYZ=291\r\nVERYLONGCALL1/P=223\r\n");
    EXPECT_EQ(oDXCallsigns().Count(), 2);  // read back: the emptied entry is gone
}

TEST_F(CallsignListTest, NewAsksForCallAndCountry)
{
    CallsignList w;
    w.show();
    // The call, then the country picker answered with a call of the chosen country.
    scope.ui.PushText(" k9xyz ");
    scope.ui.PushText("G4AAA");
    Click(w, "CmdAdd");
    ASSERT_EQ(scope.ui.Records().size(), 2);
    EXPECT_EQ(scope.ui.Records()[0].title, " Enter Callsign");
    EXPECT_EQ(scope.ui.Records()[1].text, "CountryList");
    ASSERT_EQ(Lines(w).size(), 4);
    EXPECT_EQ(Lines(w).last(), "K9XYZ        G        England");
    auto* box = w.findChild<QListWidget*>("CallsignBox");
    EXPECT_TRUE(box->item(3)->isSelected());
    EXPECT_EQ(Main(oDXCallsigns().CallsignListToIndex("K9XYZ")), "G");

    // Already mapped, also through the designator rules: refused with the message.
    scope.ui.ClearRecords();
    scope.ui.PushText("k1abc/qrp");
    Click(w, "CmdAdd");
    ASSERT_EQ(scope.ui.Records().size(), 2);
    EXPECT_EQ(scope.ui.Records()[1].text,
              "The call 'K1ABC/QRP' is already in the list, delete the old entry first.");
    EXPECT_EQ(scope.ui.Records()[1].title, "Add Callsign");

    // The prompt or the picker cancelled: nothing changes.
    scope.ui.PushCancel();
    Click(w, "CmdAdd");
    scope.ui.PushText("K8AAA");
    scope.ui.PushCancel();
    Click(w, "CmdAdd");
    EXPECT_EQ(Lines(w).size(), 4);
    EXPECT_EQ(oDXCallsigns().CallsignListToIndex("K8AAA"), 0);

    w.close();  // the close box writes the changes as Exit does
    EXPECT_TRUE(File().contains("K9XYZ=223\r\n"));
}

// A call that the list's file cannot hold (a line is cut at its first "=", and one beginning with "[" or
// ";" holds no entry) would be written and lost at the next load, and one with a blank inside is never
// looked up: each is refused with a message naming it, before the country is asked for.
TEST_F(CallsignListTest, ACallTheFileCannotHoldIsRefusedByName)
{
    const QByteArray before = File();
    CallsignList w;
    w.show();
    for (const char* call : {"W1AW=KH6", "[X1Y", ";X1Y", "2MT X", "2MT\tX"}) {
        scope.ui.ClearRecords();
        scope.ui.PushText(call);
        Click(w, "CmdAdd");
        ASSERT_EQ(scope.ui.Records().size(), 2) << call << ": " << scope.ui.Texts().join('|').toStdString();
        EXPECT_EQ(scope.ui.Records()[1].text, QStringLiteral("The call '") + call +
                                                  "' can't be kept in the callsign list: a call there may not hold "
                                                  "a blank or \"=\" nor begin with \"[\" or \";\".");
        EXPECT_EQ(scope.ui.Records()[1].title, "Add Callsign");
        EXPECT_EQ(scope.ui.PendingAnswers(), 0) << call;
    }
    EXPECT_EQ(Lines(w).size(), 3);
    Click(w, "CmdExit");
    EXPECT_EQ(File(), before);
    EXPECT_EQ(oDXCallsigns().Count(), 3);
}

// Delete takes the entry of the line, never a word of the line: a call with a blank inside (kept from an
// earlier file), a call that another entry's call begins, either of two entries of one call, a call longer
// than its column. The file loses that entry alone.
TEST_F(CallsignListTest, DeleteRemovesTheEntryOfItsLineAlone)
{
    const QStringList entries = {"2MT=223",   "2MT X=110",     "K1ABC=110",
                                 "K1ABC=291", "KH6/W1XYZ=291", "VERYLONGCALL1/P=223"};
    const QMap<QString, const char*> mains = {{"223", "G"}, {"110", "KH6"}, {"291", "W"}};
    for (qsizetype line = 0; line < entries.size(); ++line) {
        folders.WriteData("DXCalls.ini", ("[DXCalls]\r\n" + entries.join("\r\n") + "\r\n").toLatin1());
        ASSERT_TRUE(oDXCallsigns().CallsignListLoad("DXCalls.ini"));
        CallsignList w;
        w.show();
        const QString shown = Lines(w).value(line);
        qsizetype shownEntry = -1;  // the entry the line shows
        for (qsizetype i = 0; i < entries.size() && shownEntry < 0; ++i)
            if (CallsignList::ListLine(entries[i].section('=', 0, 0), Row(mains.value(entries[i].section('=', 1)))) == shown)
                shownEntry = i;
        ASSERT_GE(shownEntry, 0) << shown.toStdString();
        QStringList left = entries;
        left.removeAt(shownEntry);
        Select(w, int(line));
        scope.ui.PushYes();
        Click(w, "CmdDelete");
        Click(w, "CmdExit");
        QStringList written = QString::fromLatin1(File()).split("\r\n", Qt::SkipEmptyParts).mid(1);
        written.sort();
        left.sort();
        EXPECT_EQ(written, left) << "deleted: " << shown.toStdString();
    }
}

// A call added with New is an entry like any other: Delete in the same visit takes it out again, and
// the file is written without it.
TEST_F(CallsignListTest, ACallAddedAndDeletedInOneVisitIsNotWritten)
{
    const QByteArray before = File();
    CallsignList w;
    w.show();
    scope.ui.PushText("K9XYZ");
    scope.ui.PushText("G4AAA");
    Click(w, "CmdAdd");
    ASSERT_EQ(Lines(w).size(), 4);
    Select(w, 3);
    scope.ui.PushYes();
    Click(w, "CmdDelete");
    EXPECT_EQ(Lines(w).size(), 3);
    EXPECT_EQ(oDXCallsigns().CallsignListToIndex("K9XYZ"), 0);
    Click(w, "CmdExit");
    EXPECT_EQ(File(), before);
}

TEST_F(CallsignListTest, CancelDropsTheChanges)
{
    const QByteArray before = File();
    {
        CallsignList w;
        w.show();
        Select(w, 1);
        scope.ui.PushYes();
        Click(w, "CmdDelete");
        scope.ui.PushText("K9XYZ");
        scope.ui.PushText("W1AW");
        Click(w, "CmdAdd");
        Click(w, "CmdCancel");
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(File(), before);
    EXPECT_EQ(Main(oDXCallsigns().CallsignListToIndex("KH6/W1XYZ")), "W");
    EXPECT_EQ(oDXCallsigns().CallsignListToIndex("K9XYZ"), 0);

    // Without a file to read back, the list the window opened with comes back.
    QFile::remove(folders.DataPath("DXCalls.ini"));
    {
        CallsignList w;
        w.show();
        Select(w, 0);
        scope.ui.PushYes();
        Click(w, "CmdDelete");
        Click(w, "CmdCancel");
    }
    EXPECT_EQ(oDXCallsigns().Count(), 3);
    EXPECT_EQ(Main(oDXCallsigns().CallsignListToIndex("K1ABC")), "KH6");
    EXPECT_FALSE(QFile::exists(folders.DataPath("DXCalls.ini")));
}

TEST_F(CallsignListTest, AFailedWriteKeepsTheChangesAndSaysSo)
{
    CallsignList w;
    w.show();
    Select(w, 0);
    scope.ui.PushYes();
    Click(w, "CmdDelete");
    // The file's place is taken by a folder: the list cannot be written.
    QFile::remove(folders.DataPath("DXCalls.ini"));
    ASSERT_TRUE(QDir().mkdir(folders.DataPath("DXCalls.ini")));
    scope.ui.ClearRecords();
    Click(w, "CmdExit");
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text,
              "Can't write callsign list file '" + folders.DataPath("DXCalls.ini") + "'.");
    EXPECT_EQ(oDXCallsigns().CallsignListToIndex("K1ABC"), 0);  // the deletion stays in use
    EXPECT_EQ(Main(oDXCallsigns().CallsignListToIndex("KH6/W1XYZ")), "W");
}

TEST_F(CallsignListTest, OneWindowShownWithoutBlocking)
{
    QWidget owner;
    CallsignList* first = CallsignList::ShowFor(&owner);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(CallsignList::ShowFor(&owner), first);
    EXPECT_EQ(CallsignList::Loaded(), first);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    first->findChild<QPushButton*>("CmdExit")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CallsignList::Loaded(), nullptr);
}
