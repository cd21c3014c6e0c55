// The callsign exception list: its file, its designator rules, saving, and the start-up merge.
#include "core/MMsgBox.h"
#include "refdata/tests/PrefixTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using PrefixTest::Folders;
using PrefixTest::Main;
using PrefixTest::Row;

namespace {

// Countries with and without ADIF numbers, and a deleted one.
const QByteArray kPrefixes =
    "E5,South Cook Is.,63,32,ADIF=234,\r\n!\r\n"
    "E5/N,North Cook Is.,62,32,ADIF=191,\r\n!\r\n"
    "KH6,Hawaii,61,31,ADIF=110,\r\nKH6,!\r\n"
    "Q0,No ADIF number,1,1,\r\n!\r\n"
    "W,USA,0607,030405,ADIF=291,OLDPREFIX=K9X,\r\nK,N,W,!\r\n"
    "*DL,Germany,28,14,ADIF=81,DELETED=1973-09-16,\r\n!\r\n";

class ExceptionList : public ::testing::Test {
protected:
    void SetUp() override { folders.WriteInstall("Prefixes", kPrefixes); }
    // Loads the prefix file (and with it DXCalls.ini of the data folder).
    void Load() { ASSERT_TRUE(MPrefixes::PrefixFileLoad()); }
    QByteArray DataFile(const QString& name) const { return TestSupport::ReadBytes(folders.DataPath(name)); }

    TestSupport::ScriptedUiScope scope;
    Folders folders;
};

TEST_F(ExceptionList, ReadsAdifNumbersAndPrefixes)
{
    folders.WriteData("DXCalls.ini", "[DXCalls]\r\n; a comment\r\n\r\n k1abc = 291\r\nK2ABC=w\r\nK3ABC=XYZ\r\n"
                                     "K4ABC=*dl\r\nK5ABC=k9x\r\nK6ABC=0\r\nK7ABC=110.4\r\n");
    Load();
    DXCallsigns& list = oDXCallsigns();
    EXPECT_EQ(list.Count(), 5);  // XYZ and 0 name no country
    EXPECT_EQ(list.DXCallsign(1), "K1ABC");
    EXPECT_EQ(Main(list.DXIndex(1)), "W");
    EXPECT_EQ(Main(list.CallsignListToIndex("k2abc")), "W");
    EXPECT_EQ(Main(list.CallsignListToIndex("K4ABC")), "*DL");
    EXPECT_EQ(Main(list.CallsignListToIndex("K5ABC")), "W");
    EXPECT_EQ(Main(list.CallsignListToIndex("K7ABC")), "KH6");
    EXPECT_EQ(list.CallsignListToIndex("K3ABC"), 0);
    EXPECT_EQ(list.DXCallsign(6), "");
    EXPECT_EQ(list.DXIndex(0), 0);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(ExceptionList, MissingEmptyAndBrokenFiles)
{
    Load();
    DXCallsigns& list = oDXCallsigns();
    ASSERT_TRUE(list.CallsignListAdd("K1ABC", Row("W")));
    EXPECT_FALSE(list.CallsignListLoad("DXCalls.ini"));  // missing: no message, list as it was
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    folders.WriteData("DXCalls.ini", "[DXCalls]\r\n");
    EXPECT_TRUE(list.CallsignListLoad("DXCalls.ini"));
    EXPECT_EQ(list.Count(), 0);

    folders.WriteData("DXCalls.ini", "[DXCalls]\r\nK2ABC=291\r\nK1ABC=291\r\nK3ABC 291\r\nK4ABC=291\r\n");
    EXPECT_FALSE(list.CallsignListLoad("DXCalls.ini"));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text,
              MMsgBox::ErrorMessageText("Can't read callsign list file '" + folders.DataPath("DXCalls.ini") + "'",
                                        RtError::Make(RtErr::InvalidCall)));
    EXPECT_EQ(scope.ui.Records()[0].title, "Load DX Callsign List");
    ASSERT_EQ(list.Count(), 2);  // what was read stays, sorted
    EXPECT_EQ(list.DXCallsign(1), "K1ABC");

    MPrefixes::TablesReset();
    EXPECT_FALSE(list.CallsignListLoad("DXCalls.ini"));  // no countries: nothing read
}

TEST_F(ExceptionList, StopsAtItsCapacity)
{
    QByteArray text = "[DXCalls]\r\n";
    for (int i = 0; i < DXCallsigns::kMaxCalls + 100; ++i)
        text += "K" + QByteArray::number(i) + "=291\r\n";
    folders.WriteData("DXCalls.ini", text);
    Load();
    EXPECT_EQ(oDXCallsigns().Count(), DXCallsigns::kMaxCalls);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text,
              "Too many entries in callsign list, Max is " + QString::number(DXCallsigns::kMaxCalls) + ".");
    EXPECT_EQ(scope.ui.Records()[0].title, "Load Callsign List");
}

TEST_F(ExceptionList, FollowsThePortableDesignatorRules)
{
    Load();
    DXCallsigns& list = oDXCallsigns();
    list.CallsignListAdd("K1ABC", Row("KH6"));
    list.CallsignListAdd("KH6/K2ABC", Row("KH6"));
    struct Case {
        const char* call;
        bool found;
    } cases[] = {{"K1ABC", true},     {"k1abc/qrp", true}, {"K1ABC/QRPP", true}, {"/K1ABC", true},
                 {"K1ABC/", true},    {"K1ABC/B", true},   {"K1ABC/P", false},   {"K1ABC/MM", false},
                 {"K1ABC/AM", false}, {"K1ABC/4", false},  {"KH6/K2ABC", true},  {"K2ABC/KH6", true},
                 {"K2ABC", false},    {"/", false},        {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(list.CallsignListToIndex(c.call) == Row("KH6"), c.found) << c.call;

    // The list comes before the prefixes; a /MM call never reaches it.
    EXPECT_EQ(Main(MPrefixes::CallsignToPrefixIndex("K1ABC")), "KH6");
    EXPECT_EQ(MPrefixes::CallsignToPrefixIndex("K1ABC/MM"), 0);

    EXPECT_TRUE(list.CallsignListDelete("k1abc"));
    EXPECT_EQ(list.CallsignListToIndex("K1ABC"), 0);
    EXPECT_EQ(list.Count(), 2);  // the emptied entry keeps its place
    EXPECT_EQ(list.DXCallsign(1), "");
    list.CallsignListAdd("K1ABC", Row("W"));
    EXPECT_EQ(Main(list.CallsignListToIndex("K1ABC")), "W");
}

TEST_F(ExceptionList, SavesAdifNumbersOrMainPrefixesInListOrder)
{
    Load();
    DXCallsigns& list = oDXCallsigns();
    list.CallsignListAdd("K2ABC", Row("W"));
    list.CallsignListAdd("K1ABC", Row("Q0"));
    list.CallsignListAdd("K3ABC", Row("*DL"));
    list.CallsignListAdd("K4ABC", Row("W"));
    list.CallsignListDelete("K4ABC");
    ASSERT_TRUE(list.CallsignListSave("DXCalls.ini"));
    EXPECT_EQ(DataFile("DXCalls.ini"), "[DXCalls]\r\nK2ABC=291\r\nK1ABC=Q0\r\nK3ABC=81\r\n");
}

TEST_F(ExceptionList, MergesAPendingUpdateKeepingTheUsersEntries)
{
    folders.WriteData("DXCalls.ini", "[DXCalls]\r\nK1ABC=110\r\nZK1CG=191\r\n");
    folders.WriteData("DXCalls.new", "[DXCalls]\r\nK1ABC=291\r\nK2ABC=110\r\nZK1CG=234\r\nK3ABC=XYZ\r\n");
    Load();
    DXCallsigns& list = oDXCallsigns();
    EXPECT_EQ(Main(list.CallsignListToIndex("K1ABC")), "KH6");  // the user's mapping stays
    EXPECT_EQ(Main(list.CallsignListToIndex("K2ABC")), "KH6");
    EXPECT_EQ(Main(list.CallsignListToIndex("ZK1CG")), "E5");   // the North Cook entry is replaced
    EXPECT_FALSE(QFile::exists(folders.DataPath("DXCalls.new")));
    EXPECT_EQ(DataFile("DXCalls.ini"), "[DXCalls]\r\nK1ABC=110\r\nK2ABC=110\r\nZK1CG=234\r\n");
}

// A call listed twice keeps its first country: after the load's sort, and after a save and a reload.
TEST_F(ExceptionList, KeepsTheFirstEntryOfACallListedTwice)
{
    QByteArray text = "[DXCalls]\r\nK5DUP=110\r\n";
    for (int i = 0; i < 40; ++i)
        text += "K" + QByteArray::number(i % 10) + "X" + QByteArray::number(i) + "=291\r\n";
    text += "K5DUP=291\r\nK5DUP=234\r\n";
    folders.WriteData("DXCalls.ini", text);
    Load();
    EXPECT_EQ(Main(oDXCallsigns().CallsignListToIndex("K5DUP")), "KH6");
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(oDXCallsigns().CallsignListSave("DXCalls.ini"));
        ASSERT_TRUE(oDXCallsigns().CallsignListLoad("DXCalls.ini"));
        EXPECT_EQ(Main(oDXCallsigns().CallsignListToIndex("K5DUP")), "KH6") << round;
    }
}

// Outside text is cut to the longest call the tables hold before it is upper-cased: a huge text of
// letters that each become two costs no more than a call (the time is measured in bench/).
TEST_F(ExceptionList, CutsOutsideTextToTheLongestCall)
{
    const QString huge = "w1aw" + QString(230000, QChar(0x0149));  // each becomes two characters
    const QString upper = MPrefixes::CallUpper(huge);
    EXPECT_EQ(upper.size(), 4 + 2 * (MPrefixes::kMaxCallLength - 4));
    EXPECT_TRUE(upper.startsWith("W1AW"));
    EXPECT_EQ(MPrefixes::CallUpper(u"  k1abc/kh6 "), "K1ABC/KH6");
    Load();
    EXPECT_EQ(Main(MPrefixes::CallsignToPrefixIndex(huge)), "W");
    EXPECT_EQ(Main(MPrefixes::CallsignToPrefixIndex(huge, "06/15/70")), "W");
    EXPECT_EQ(oDXCallsigns().CallsignListToIndex(huge), 0);
    EXPECT_EQ(MPrefixes::PrefixToIndex(huge), 0);
    EXPECT_EQ(Main(MPrefixes::LongestPrefixMatch(huge)), "W");
}

TEST_F(ExceptionList, LeavesAnUpdateAloneWithoutTheUsersList)
{
    folders.WriteData("DXCalls.new", "[DXCalls]\r\nK2ABC=110\r\n");
    Load();
    EXPECT_EQ(oDXCallsigns().Count(), 0);
    EXPECT_TRUE(QFile::exists(folders.DataPath("DXCalls.new")));
    EXPECT_FALSE(QFile::exists(folders.DataPath("DXCalls.ini")));
}

TEST_F(ExceptionList, AFreshDataFolderReceivesTheShippedList)
{
    folders.WriteInstall("DXCalls.new", "[DXCalls]\r\nK2ABC=110\r\n");
    Load();
    EXPECT_EQ(Main(oDXCallsigns().CallsignListToIndex("K2ABC")), "KH6");
    EXPECT_EQ(DataFile("DXCalls.ini"), "[DXCalls]\r\nK2ABC=110\r\n");
    EXPECT_FALSE(QFile::exists(folders.DataPath("DXCalls.new")));
    EXPECT_TRUE(QFile::exists(folders.InstallPath("DXCalls.new")));

    // Once the operator has a list, the shipped file is not merged again.
    oDXCallsigns().CallsignListDelete("K2ABC");
    oDXCallsigns().CallsignListSave("DXCalls.ini");
    Load();
    EXPECT_EQ(oDXCallsigns().CallsignListToIndex("K2ABC"), 0);
}

// A first start that cannot write the new list (here a file-size limit, as on a nearly full disk) uses
// the shipped list for its run and leaves no list behind, so the next start takes the shipped list
// again; the operator's update waits for that start too.
TEST_F(ExceptionList, AFirstStartThatCannotWriteTheListTakesTheShippedListAgainNextTime)
{
    QByteArray shipped = "[DXCalls]\r\nK2ABC=110\r\n";
    for (int i = 0; i < 300; ++i)
        shipped += "K" + QByteArray::number(i % 10) + "S" + QByteArray::number(i) + "=291\r\n";
    folders.WriteInstall("DXCalls.new", shipped);
    folders.WriteData("DXCalls.new", "[DXCalls]\r\nK1ABC=110\r\n");
    const int code = TestSupport::UnderFileSizeLimit(1024, [] {
        if (!MPrefixes::PrefixFileLoad())
            return 2;
        return Main(oDXCallsigns().CallsignListToIndex("K2ABC")) == "KH6" ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "1: the shipped list is not in use, 2: no prefix load";
    EXPECT_FALSE(QFile::exists(folders.DataPath("DXCalls.ini")));
    EXPECT_TRUE(QFile::exists(folders.DataPath("DXCalls.new")));

    Load();
    EXPECT_EQ(Main(oDXCallsigns().CallsignListToIndex("K2ABC")), "KH6");
    EXPECT_EQ(Main(oDXCallsigns().CallsignListToIndex("K1ABC")), "KH6");
    const QByteArray saved = DataFile("DXCalls.ini");
    EXPECT_TRUE(saved.startsWith("[DXCalls]\r\nK1ABC=110\r\n"));
    EXPECT_TRUE(saved.contains("\r\nK2ABC=110\r\n"));
    EXPECT_EQ(saved.count("\r\n"), 1 + 1 + 301);
    EXPECT_FALSE(QFile::exists(folders.DataPath("DXCalls.new")));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

// An update file of the operator's own waiting in a fresh data folder: the shipped list and the
// operator's both reach the new list, the operator's entry winning for a call in both.
TEST_F(ExceptionList, AFreshDataFolderTakesTheShippedListBesideTheOperatorsOwn)
{
    folders.WriteInstall("DXCalls.new", "[DXCalls]\r\nK2ABC=110\r\nK3ABC=110\r\n");
    folders.WriteData("DXCalls.new", "[DXCalls]\r\nK1ABC=110\r\nK3ABC=291\r\n");
    Load();
    DXCallsigns& list = oDXCallsigns();
    EXPECT_EQ(Main(list.CallsignListToIndex("K1ABC")), "KH6");  // the operator's
    EXPECT_EQ(Main(list.CallsignListToIndex("K2ABC")), "KH6");  // shipped
    EXPECT_EQ(Main(list.CallsignListToIndex("K3ABC")), "W");    // in both: the operator's
    EXPECT_EQ(DataFile("DXCalls.ini"), "[DXCalls]\r\nK1ABC=110\r\nK3ABC=291\r\nK2ABC=110\r\n");
    EXPECT_FALSE(QFile::exists(folders.DataPath("DXCalls.new")));
    EXPECT_TRUE(QFile::exists(folders.InstallPath("DXCalls.new")));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

}  // namespace
