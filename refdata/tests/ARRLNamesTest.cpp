// The ARRL prefix and entity-name translation: its file, its messages and the name lookup.
#include "refdata/tests/PrefixTestSupport.h"

#include <gtest/gtest.h>
#include <QFile>

using PrefixTest::Folders;
using PrefixTest::Main;

namespace {

// Five countries in table order, so DL is entry 1. VP8 and VP8/G differ only by designator, W
// carries the old prefix K9X, and "*DL" is a deleted country sharing its prefix with a current
// one.
const QByteArray kPrefixes =
    "DL,Fed. Rep. of Germany,28,14,ADIF=230,\r\n!\r\n"
    "VP8,Falkland Is.,16,13,ADIF=141,\r\n!\r\n"
    "VP8/G,South Georgia,73,13,ADIF=235,\r\n!\r\n"
    "W,USA,0607,030405,ADIF=291,OLDPREFIX=K9X,\r\n!\r\n"
    "*DL,Germany,28,14,ADIF=81,DELETED=1973-09-16,\r\n!\r\n";

// The comment and version lines are no rows, which leaves five. "SOUTH G" deliberately points to
// VP8 after two rows that give VP8/G, so the order of rows matters. The last row has lower case
// and stray blanks to be cleaned up.
const QByteArray kARRL =
    "; translation\r\n"
    "ARRLPrefixesVersion = 1.5\r\n"
    "VP8, \"VP8\" \"FALKLAND\", ADIF=141\r\n"
    "VP8/G, \"VP8\" \"SOUTH GEORGIA\", ADIF=235\r\n"
    "VP8/G, \"VP8\" \"SOUTH\", ADIF=235\r\n"
    "VP8, \"VP8\" \"SOUTH G\", ADIF=141\r\n"
    "w, \" K \" \"\", ADIF = 291\r\n";

class ARRLNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The countries come first because the rows of the translation file name their prefixes.
        // Each test then writes its own translation file.
        folders.WriteInstall("Prefixes", kPrefixes);
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    }
    // The text of the latest message, or an empty string when none was shown, so a missing message
    // fails the comparison instead of reading past the list.
    QString Box() const { return scope.ui.Records().isEmpty() ? QString() : scope.ui.Records().back().text; }
    // Builds the whole expected message, including the blank after the quoted line. Line numbers
    // count from 1 and include every line of the file.
    QString Syntax(const QString& message, int line, const QString& text) const
    {
        return "Syntax error in ARRL prefix translation file '" + folders.InstallPath("Prefixes-ARRL.TXT") + "'\r\n" +
               message + QStringLiteral("\r\nLine # %1: %2 ").arg(line).arg(text);
    }

    TestSupport::ScriptedUiScope scope;
    Folders folders;
};

TEST_F(ARRLNames, LoadsOnceAndFindsRowsByPrefixOrName)
{
    folders.WriteInstall("Prefixes-ARRL.TXT", kARRL);
    ASSERT_TRUE(MPrefixes::ARRLPrefixFileLoad());
    const MPrefixes::Tables& t = MPrefixes::Table();
    EXPECT_EQ(t.iARRLCount, 5);
    EXPECT_FLOAT_EQ(t.xARRLPrefixesVersion, 1.5f);
    // Rows count from 1, so 5 is the last one: " K " was trimmed, and its lower-case "w" was still
    // found as a country.
    EXPECT_EQ(t.sARRLPrefix[5], "K");
    EXPECT_EQ(t.iARRLADIF[5], 291);

    // With the file gone, a second load that tried to read it would fail and show a message.
    QFile::remove(folders.InstallPath("Prefixes-ARRL.TXT"));
    EXPECT_TRUE(MPrefixes::ARRLPrefixFileLoad());  // already loaded: nothing read
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    struct Case {
        const char* prefix;
        const char* name;
        const char* main;
    } cases[] = {
        {"VP8", "FALKLAND ISLANDS", "VP8"},
        {"VP8", "SOUTH GEORGIA ISLAND", "VP8/G"},  // the earlier of two matching name starts
        {"K", "UNITED STATES OF AMERICA", "W"},
        {"DL", "FEDERAL REPUBLIC OF GERMANY", "DL"},  // no row: the program's own prefix
        {"DL, DA", "", "DL"},
        {"XX, DL", "", "DL"},  // the second of two prefixes
        {"K9X", "", "W"},      // an old prefix of the prefix file
        {"DL", "", "DL"},
        {"ZZ", "GERMANY", ""},
        {"", "FALKLAND ISLANDS", "VP8"},
    };
    // The rows show how the two arguments combine. "SOUTH GEORGIA ISLAND" also begins with the
    // later "SOUTH G", which would give VP8. An empty prefix leaves the name to decide alone, but
    // an unknown prefix such as ZZ finds nothing even when the name fits a country.
    for (const Case& c : cases)
        EXPECT_EQ(Main(MPrefixes::ARRLNameToIndex(c.prefix, c.name)), c.main) << c.prefix << " " << c.name;

    // A prefix only a deleted country has is found with the "*" in front.
    MPrefixes::Tables& tables = MPrefixes::Table();
    tables.sCountryPrefix[1] = "DA";  // leave "*DL" as the only DL
    // The table was edited directly, so the lookups built from it must be made again before the
    // search.
    MPrefixes::LookupsRebuild();
    EXPECT_EQ(Main(MPrefixes::ARRLNameToIndex("DL", "")), "*DL");
}

// Every case must fail with its exact message and leave no rows behind.
TEST_F(ARRLNames, ReportsBadLinesAndLoadsNothing)
{
    struct Case {
        QByteArray line;
        QString message;
    } cases[] = {
        {"XYZ, \"XYZ\" \"\", ADIF=5", "Unknown Brevon prefix \"XYZ\""},
        {"VP8, \"VP8\" \"FALKLAND\", 141", "Bad of missing ADIF number"},
        {"VP8, \"VP8\" \"FALKLAND\", ADIF=0", "Bad of missing ADIF number"},
        {"VP8, \"VP8\" \"FALKLAND, ADIF=141", "Missing field."},
        {"ARRLPrefixesVersion = 2", "More than one PrefixesVersion definition found."},
    };
    for (const Case& c : cases) {
        folders.WriteInstall("Prefixes-ARRL.TXT",
                             "ARRLPrefixesVersion = 1\r\nVP8, \"VP8\" \"\", ADIF=141\r\n" + c.line);
        // Emptied for each case, so that Box() can't return the message of the case before.
        scope.ui.ClearRecords();
        EXPECT_FALSE(MPrefixes::ARRLPrefixFileLoad());
        EXPECT_EQ(Box(), Syntax(c.message, 3, QString::fromLatin1(c.line))) << c.line.constData();
        EXPECT_EQ(scope.ui.Records().back().title, "Load ARRL Prefixes");
        EXPECT_EQ(MPrefixes::Table().iARRLCount, 0);
    }
    folders.WriteInstall("Prefixes-ARRL.TXT", "ARRLPrefixesVersion = 0.5\r\n");
    EXPECT_FALSE(MPrefixes::ARRLPrefixFileLoad());
    EXPECT_EQ(Box(), Syntax("Bad value for ARRLPrefixesVersion.", 1, "ARRLPrefixesVersion = 0.5"));

    QFile::remove(folders.InstallPath("Prefixes-ARRL.TXT"));
    EXPECT_FALSE(MPrefixes::ARRLPrefixFileLoad());
    // Only the start is compared; whatever follows the number is left open.
    EXPECT_TRUE(
        Box().startsWith("Can't open ARRL prefix file " + folders.InstallPath("Prefixes-ARRL.TXT") + ".\r\n(53)"));
}

// Runs on the shipped files instead of the small tables above, so it needs no fixture. A change to
// either shipped file can break it.
TEST(ARRLNamesShipped, TranslateEveryCountry)
{
    TestSupport::ScriptedUiScope scope;
    Folders folders(TestSupport::ShippedDir());
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    ASSERT_TRUE(MPrefixes::ARRLPrefixFileLoad());
    const MPrefixes::Tables& t = MPrefixes::Table();
    EXPECT_EQ(t.iARRLCount, t.iCountryCount);
    EXPECT_EQ(Main(MPrefixes::ARRLNameToIndex("K", "UNITED STATES OF AMERICA")), "W");
    EXPECT_EQ(Main(MPrefixes::ARRLNameToIndex("VP8", "SOUTH GEORGIA ISLAND")), "VP8/G");
    EXPECT_EQ(Main(MPrefixes::ARRLNameToIndex("3D2", "ROTUMA ISLAND")), "3D2/R");
    // The name selects the deleted country here, although no date is given and OK is also a
    // current prefix.
    EXPECT_EQ(Main(MPrefixes::ARRLNameToIndex("OK", "CZECHOSLOVAKIA")), "*OK");
    // iARRLCountry leads from a row to its country, and both must carry the same ADIF number. Both
    // tables start at 1.
    for (int i = 1; i <= t.iARRLCount; ++i)
        EXPECT_EQ(t.iARRLADIF[i], t.iCountryADIF[t.iARRLCountry[i]]) << i;
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

}  // namespace
