// Loading "Prefixes": tables, lists, ranges, the messages for bad files, and the start-up check.
#include "core/MMsgBox.h"
#include "refdata/MDX.h"
#include "refdata/tests/PrefixTestSupport.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <algorithm>

using PrefixTest::Folders;
using PrefixTest::Row;

namespace {

// Writes small "Prefixes" files into a temporary install folder, loads them and checks the shared
// tables directly and through the searches over them. Good files show how rows and sorted lists
// are built, bad ones which box appears and, for syntax errors, that no country stays behind. In
// each loading test a Folders object must exist before the file is written, since it sets the
// install path and empties the tables at both ends. Rows and list entries count from 1, which
// leaves 0 free to mean "not found".
const QByteArray kSmallFile =
    "; a small prefix file\r\n"
    "PrefixesVersion = 7.25\r\n"
    "DL,Fed. Rep. of Germany,28,14,[51.0/-10.0],ADIF=230,\r\n"
    "    DA-DR,Y2-Y9,!\r\n"
    "K,United States,0607,030405, [37.6/91.9] ,adif=291,OLDPREFIX=KZ5X,CREATED=1945-11-15,\r\n"
    "    AA-AK,\r\n"
    "; a comment among the prefixes\r\n"
    "    K,N,W,!\r\n"
    "KG4,Guantanamo Bay with a name longer than thirty,11,8,ADIF=105,\r\n"
    "    KG4,!\r\n"
    "*DL,Germany,28,14,ADIF=81,DELETED=1973-09-16,\r\n"
    "    DJ,DK,DL,,!\r\n";

// Copies the used part of one prefix list. Entry 0 is skipped and iPrefixListCount tells where the
// entries end, as the vector itself may be longer. The nullptr makes the array index equal the
// list number, so list must be 1 to 4.
std::vector<QString> ListOf(int list)
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    const std::vector<QString>* texts[] = {nullptr, &t.sPrefixList1, &t.sPrefixList2, &t.sPrefixList3, &t.sPrefixList4};
    return std::vector<QString>(texts[list]->begin() + 1, texts[list]->begin() + 1 + t.iPrefixListCount[list]);
}

// Builds a file of count countries without prefixes, named P0000, P0001 and so on. The zeros keep
// the names in text order, which the loader demands of main prefixes; unpadded, P10 would follow
// P9 and be refused.
QString Entities(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("P%1,Country %1,1,1,\r\n!\r\n").arg(i, 4, 10, QLatin1Char('0'));
    return text;
}

TEST(PrefixFileLoad, FillsTablesAndSortedLists)
{
    TestSupport::ScriptedUiScope scope;
    Folders folders;
    folders.WriteInstall("Prefixes", kSmallFile);
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    const MPrefixes::Tables& t = MPrefixes::Table();
    EXPECT_FLOAT_EQ(t.xPrefixesVersion, 7.25f);
    // DL, K, KG4 and *DL make four rows; comments and prefix lines add none, not even the comment
    // between the prefix lines of K.
    ASSERT_EQ(t.iCountryCount, 4);
    // Deleted countries follow the current ones, so this row number also marks where the current
    // ones end: rows 1 to 3 are current, row 4 is deleted.
    EXPECT_EQ(t.iCountryFirstDeleted, 4);
    EXPECT_EQ(t.sCountryPrefix[2], "K");
    EXPECT_EQ(t.sCountryName[3], "Guantanamo Bay with a name lon");  // cut to 30
    EXPECT_EQ(t.sCountryZones[2], "030405");
    // In the file this field has blanks around its brackets, and the "adif=" after it is in small
    // letters; neither keeps the value from being read.
    EXPECT_FLOAT_EQ(t.xCountryLatitude[2], 37.6f);
    EXPECT_FLOAT_EQ(t.xCountryLongitude[2], 91.9f);
    EXPECT_EQ(t.iCountryADIF[2], 291);
    EXPECT_EQ(t.sCountryCreated[2], "1945-11-15");
    EXPECT_EQ(t.sCountryDeleted[4], "1973-09-16");
    EXPECT_FLOAT_EQ(t.xCountryLatitude[3], 0.0f);  // no position given
    ASSERT_EQ(t.iOldPrefixCount, 1);
    EXPECT_EQ(t.sOldPrefix[1], "KZ5X");
    // An old prefix is stored with the row of the country whose line names it, here K in row 2.
    EXPECT_EQ(t.iOldPrefixCountry[1], 2);

    // The empty item of a deleted country is the bare mark; ranges expand; lists sort by code unit.
    EXPECT_EQ(ListOf(1), (std::vector<QString>{"*", "K", "N", "W"}));
    // Lists go by length, and the mark of a deleted country counts: DJ is stored as "*DJ", three
    // characters, and so stands beside KG4.
    EXPECT_EQ(ListOf(3), (std::vector<QString>{"*DJ", "*DK", "*DL", "KG4"}));
    // DA-DR gives 18 prefixes, Y2-Y9 gives 8 and AA-AK gives 11, both ends included: 37 in all.
    EXPECT_EQ(t.iPrefixListCount[2], 18 + 8 + 11);
    const std::vector<QString> two = ListOf(2);
    EXPECT_TRUE(std::is_sorted(two.begin(), two.end(), [](const QString& a, const QString& b) { return a < b; }));
    EXPECT_EQ(two.front(), "AA");
    EXPECT_EQ(two.back(), "Y9");
    // The search returns a position in the sorted list, and the country list of the same number
    // holds the row at that position. DR is the last prefix of DA-DR, so it leads to row 1.
    EXPECT_EQ(t.iPrefixCountry2[MPrefixes::PrefixListSearch(t.sPrefixList2, t.iPrefixListCount[2], "DR")], 1);
    // DS lies just past the range, and a miss gives 0.
    EXPECT_EQ(MPrefixes::PrefixListSearch(t.sPrefixList2, t.iPrefixListCount[2], "DS"), 0);
    EXPECT_EQ(MPrefixes::LongestPrefixMatch("DR1ABC"), 1);
    // The mark is part of the text searched: "*DL" finds the deleted country in row 4, although DL
    // also lies in the range DA-DR of row 1.
    EXPECT_EQ(MPrefixes::LongestPrefixMatch("*DL1ABC"), 4);
}

TEST(PrefixFileLoad, PrefixLinesEndAtTheMarker)
{
    TestSupport::ScriptedUiScope scope;
    Folders folders;
    folders.WriteInstall("Prefixes",
                         "A,One,1,1,\r\nKH6,KH7,!,KH9,\r\n"          // ends after KH6 and KH7
                         "B,Two,1,1,\r\nKH0,KH1,\r\n!\r\n"           // "!" alone on the next line
                         "C,Three,1,1,\r\nKH2,KH3,KH8\r\nKH4,!\r\n"  // KH8 after the last comma is no item
                         "C,Three again,1,1,\r\n!\r\n"               // an equal main prefix is in order
                         "D,Four,1,1,\r\nAA-AK,!\r\n"
                         "*A,Gone,1,1,\r\n1S,!\r\n");
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    const MPrefixes::Tables& t = MPrefixes::Table();
    // Both countries with the main prefix C keep a row of their own, 3 and 4, which puts D in row
    // 5 and *A in row 6.
    EXPECT_EQ(t.iCountryCount, 6);
    EXPECT_EQ(ListOf(3), (std::vector<QString>{"*1S", "KH0", "KH1", "KH2", "KH3", "KH4", "KH6", "KH7"}));
    EXPECT_EQ(MPrefixes::LongestPrefixMatch("KH4ABC"), 3);
    // KH8 was never stored, and the file has no KH or K that a shorter match could fall back on.
    EXPECT_EQ(MPrefixes::LongestPrefixMatch("KH8ABC"), 0);
    EXPECT_EQ(ListOf(2).size(), 11u);
    EXPECT_EQ(MPrefixes::LongestPrefixMatch("AK1A"), 5);
    EXPECT_EQ(MPrefixes::MainPrefixSearch("C"), 3);  // the first of equal main prefixes
}

// One bad file and the box it must bring up. The line number counts from 1, and lineText is that
// line without its line end.
struct SyntaxCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    const char* file;
    const char* message;
    bool withHeader;  // "Syntax error in prefix file ..." before the message
    int line;
    const char* lineText;
};

// Googletest calls this to print the parameter; without it, a failing case would be described by
// the raw bytes of the struct, pointers included.
void PrintTo(const SyntaxCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrefixFileSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(PrefixFileSyntax, ShowsTheMessageWithTheLine)
{
    const SyntaxCase c = GetParam();
    TestSupport::ScriptedUiScope scope;
    Folders folders;
    folders.WriteInstall("Prefixes", c.file);
    EXPECT_FALSE(MPrefixes::PrefixFileLoad());

    QString expected = QString::fromUtf8(c.message);
    if (c.withHeader)
        expected = "Syntax error in prefix file '" + folders.InstallPath("Prefixes") + "'\r\n" + expected;
    // The line text is filled in last, so a percent sign in it could not be taken for a place
    // marker. The blank after it belongs to the expected message.
    expected += QStringLiteral("\r\nLine # %1: %2 ").arg(c.line).arg(QString::fromUtf8(c.lineText));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, expected);
    EXPECT_EQ(scope.ui.Records()[0].title, "Load Prefixes");
    EXPECT_EQ(scope.ui.Records()[0].style, 48);
    EXPECT_EQ(MPrefixes::Table().iCountryCount, 0);  // nothing half-loaded stays
}

// Errors in the version line, the commas, the number of fields or a range come with the header;
// those about order, position or attributes do not. Order is checked separately for main and
// deleted prefixes. A range needs equal stems and a rising last character: AK-AA runs backwards,
// and in AA-BK the stems A and B differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefixFileSyntax,
    ::testing::Values(
        SyntaxCase{"TwoVersionLines", "PrefixesVersion = 1\r\nPrefixesVersion = 2\r\n",
                   "More than one PrefixesVersion definition found.", true, 2, "PrefixesVersion = 2"},
        SyntaxCase{"VersionBelowOne", "PrefixesVersion = 0.5\r\n", "Bad value for PrefixesVersion.", true, 1,
                   "PrefixesVersion = 0.5"},
        SyntaxCase{"VersionWithoutEquals", "prefixesversion 6\r\n", "Bad format for PrefixesVersion.", true, 1,
                   "prefixesversion 6"},
        SyntaxCase{"NoFinalComma", "DL,Germany,28,14\r\n", "Missing comma.", true, 1, "DL,Germany,28,14"},
        SyntaxCase{"TooFewFields", "DL,Germany,28,\r\n", "Missing field.", true, 1, "DL,Germany,28,"},
        SyntaxCase{"MainOutOfOrder", "K,A,1,1,\r\n!\r\nDL,B,1,1,\r\n!\r\n", "Main prefix out of order.", false, 3,
                   "DL,B,1,1,"},
        SyntaxCase{"DeletedFirst", "*DL,A,1,1,\r\n!\r\n", "Deleted prefixes must follow main prefixes.", false, 1,
                   "*DL,A,1,1,"},
        SyntaxCase{"MainAfterDeleted", "DL,A,1,1,\r\n!\r\n*DL,B,1,1,\r\n!\r\nK,C,1,1,\r\n!\r\n",
                   "Main prefixes must preceed deleted prefixes.", false, 5, "K,C,1,1,"},
        SyntaxCase{"DeletedOutOfOrder", "DL,A,1,1,\r\n!\r\n*K,B,1,1,\r\n!\r\n*DL,C,1,1,\r\n!\r\n",
                   "Deleted prefix out of order.", false, 5, "*DL,C,1,1,"},
        SyntaxCase{"RangeBackwards", "A,A,1,1,\r\nAK-AA,!\r\n", "Bad range: AK-AA.", true, 2, "AK-AA,!"},
        SyntaxCase{"RangeStemsDiffer", "A,A,1,1,\r\nAA-BK,!\r\n", "Bad range: AA-BK.", true, 2, "AA-BK,!"},
        SyntaxCase{"PositionWithoutSlash", "A,A,1,1,[12.5 44.1],\r\n!\r\n",
                   "Bad latitude/longitude, missing delimiter.", false, 1, "A,A,1,1,[12.5 44.1],"},
        SyntaxCase{"AdifZero", "A,A,1,1,ADIF=0,\r\n!\r\n", "Bad ADIF value.", false, 1, "A,A,1,1,ADIF=0,"},
        SyntaxCase{"UnknownAttribute", "A,A,1,1,FOO=1,\r\n!\r\n", "Unrecognized field 'FOO=1'.", false, 1,
                   "A,A,1,1,FOO=1,"},
        SyntaxCase{"BadCreatedDate", "A,A,1,1,CREATED=1973-13-01,\r\n!\r\n", "Bad country create date.", false, 1,
                   "A,A,1,1,CREATED=1973-13-01,"},
        SyntaxCase{"BadDeletedDate", "A,A,1,1,deleted=16.09.1973,\r\n!\r\n", "Bad country delete date.", false, 1,
                   "A,A,1,1,deleted=16.09.1973,"},
        // Prefix lines count: the tenth line of the file is the tenth line reported.
        SyntaxCase{"LineNumberCountsPrefixLines",
                   "; one\r\nA,A,1,1,\r\nAA,\r\nAB,\r\n\r\nAC,!\r\nB,B,1,1,\r\nBA,\r\nBB,!\r\nC,C,1,1,NORTH,\r\n!\r\n",
                   "Unrecognized field 'NORTH'.", false, 10, "C,C,1,1,NORTH,"}),
    [](const ::testing::TestParamInfo<SyntaxCase>& info) { return std::string(info.param.name); });

// A file whose loading fails with a runtime error, and the number of that error, which the box
// must report.
struct FailureCase {
    QString file;
    long error;
};

TEST(PrefixFileLoad, LoadFailuresCarryTheError)
{
    QString aliases = "A,A,1,1,";
    // Counting from 0 up to and including the maximum gives one alias more than the table takes.
    for (int i = 0; i <= MPrefixes::kMaxOldPrefixes; ++i)
        aliases += QStringLiteral("OLDPREFIX=X%1,").arg(i);
    QString longPrefixes = "A,A,1,1,\r\n";
    // Again one entry too many. The padded number makes each prefix different and at least five
    // characters long.
    for (int i = 0; i <= MPrefixes::kListCapacity[1]; ++i)
        longPrefixes += QStringLiteral("AB%1,").arg(i, 3, 10, QLatin1Char('0'));
    const FailureCase cases[] = {
        {"A,A,1,1,\r\nAA,AB,\r\n", RtErr::InputPastEnd},  // the file ends before "!"
        {Entities(MPrefixes::kMaxCountries + 1), RtErr::SubscriptOutOfRange},
        {aliases + "\r\n!\r\n", RtErr::SubscriptOutOfRange},
        {longPrefixes + "!\r\n", RtErr::SubscriptOutOfRange},
        {"A,A,1,1,\r\nA-,!\r\n", RtErr::InvalidCall},  // a range that cannot be cut into halves
    };
    for (const FailureCase& c : cases) {
        TestSupport::ScriptedUiScope scope;
        Folders folders;
        folders.WriteInstall("Prefixes", c.file.toLatin1());
        EXPECT_FALSE(MPrefixes::PrefixFileLoad());
        ASSERT_EQ(scope.ui.Records().size(), 1);
        // The expected text comes from the same function that words error boxes, so the check
        // covers the introduction, the path and the error number rather than the layout.
        EXPECT_EQ(scope.ui.Records()[0].text,
                  MMsgBox::ErrorMessageText("Can't read prefix file " + folders.InstallPath("Prefixes"),
                                            RtError::Make(c.error)))
            << c.error;
    }
}

// Too few countries bring up a warning but do not fail the start: DXInit returns true in all three
// cases. With 150 countries it still warns, with 200 it is silent.
TEST(DXInit, ReportsTheCountryCount)
{
    struct Case {
        QString file;
        QString box;  // empty: none
    } cases[] = {
        {"; comments only\r\n; nothing else\r\n", "Problems with the prefixes file, no countries defined."},
        {Entities(150), "Problems with the prefixes file, only 150 countries defined."},
        {Entities(200), ""},
    };
    for (const Case& c : cases) {
        TestSupport::ScriptedUiScope scope;
        Folders folders;
        folders.WriteInstall("Prefixes", c.file.toLatin1());
        EXPECT_TRUE(MDX::DXInit());
        if (c.box.isEmpty()) {
            EXPECT_TRUE(scope.ui.Records().isEmpty());
            // Without a box there is no first record, so the checks below must be skipped.
            continue;
        }
        ASSERT_EQ(scope.ui.Records().size(), 1);
        EXPECT_EQ(scope.ui.Records()[0].text, c.box);
        EXPECT_EQ(scope.ui.Records()[0].title, "DX Init");
    }
}

TEST(DXInit, FailsWhenThePrefixFileIsMissing)
{
    TestSupport::ScriptedUiScope scope;
    // Only the folder is made and no file is written, so opening "Prefixes" fails.
    Folders folders;
    EXPECT_FALSE(MDX::DXInit());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text,
              MMsgBox::ErrorMessageText("Can't open prefix file " + folders.InstallPath("Prefixes"),
                                        RtError::Make(RtErr::FileNotFound)));
    // The single box carries the loader's title, not "DX Init": DXInit passes the failure on
    // without a box of its own.
    EXPECT_EQ(scope.ui.Records()[0].title, "Load Prefixes");
}

// Equal texts keep their order (a call listed twice keeps its first country).
TEST(SortWithIndex, SortsByCodeUnitStablyAndMovesTheIndexes)
{
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    // Seven characters in texts of one to three allow 7 + 49 + 343 = 399 different texts, so the
    // run with 1000 is certain to hold equal ones. The set mixes marks, digits and letters to
    // exercise the order by code unit.
    const QString letters = QStringLiteral("*/09AKZ");
    for (int size : {1, 2, 9, 10, 11, 57, 1000}) {
        // Both vectors start with an unused entry 0, and the sort gets the bounds 1 and size, both
        // included.
        std::vector<QString> texts(1);
        std::vector<int> indexes(1);
        for (int i = 1; i <= size; ++i) {
            QString text;
            for (int n = random.bounded(1, 4); n > 0; --n)
                text += letters[random.bounded(int(letters.size()))];
            texts.push_back(text);
            indexes.push_back(i);
        }
        const std::vector<QString> original = texts;
        MPrefixes::SortWithIndex(texts, indexes, 1, size);
        for (int i = 1; i <= size; ++i) {
            // Each index still tells where its text stood before the sort, which proves that the
            // two vectors were moved together.
            EXPECT_EQ(texts[i], original[indexes[i]]);
            if (i > 1) {
                EXPECT_LE(QString::compare(texts[i - 1], texts[i]), 0) << size;
                if (texts[i - 1] == texts[i]) {
                    // Equal texts must keep rising indexes. The strict comparison also catches an
                    // index that was copied instead of moved.
                    EXPECT_LT(indexes[i - 1], indexes[i]) << size << " " << texts[i].toStdString();
                }
            }
        }
    }
    // The same sort on Qt lists, with entry 0 outside the bounds and left in place. "*DL" moves
    // from 3 to 1, so its index 3 comes first; "KH" goes before "KH6" because it is the beginning
    // of it.
    QStringList words{"", "W", "VE", "*DL", "KH6", "KH"};
    QList<int> rows{0, 1, 2, 3, 4, 5};
    MPrefixes::SortWithIndex(words, rows, 1, 5);
    EXPECT_EQ(words, (QStringList{"", "*DL", "KH", "KH6", "VE", "W"}));
    EXPECT_EQ(rows, (QList<int>{0, 3, 5, 4, 2, 1}));
}

}  // namespace
