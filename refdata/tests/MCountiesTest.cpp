// Loading the county and borough lists, county look-ups with their messages, and the shipped lists.

#include "core/MVerify.h"
#include "core/ProgramOptions.h"
#include "refdata/MCounties.h"
#include "refdata/MStates.h"
#include "refdata/MVerifyLists.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An install folder of its own holding the given lists.
struct Counties : ::testing::Test {
    // Removed from disk along with the fixture, which gtest builds anew for each test, so no list
    // is left over for the next one.
    QTemporaryDir dir;
    TestSupport::ScriptedUiScope scope;

    // The state table has to be filled before CountiesInit, which turns the code in front of a
    // county into a row of that table. The folder is set after the reset so that it stays in
    // force.
    void SetUp() override
    {
        MStates::StatesInit();
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sInstallAreaName = dir.path();
    }
    // Options and county lists are global; left as they are, the rows of one test would still
    // answer look-ups in the next.
    void TearDown() override
    {
        ProgramOptions::ResetCurrent();
        MCounties::Data() = {};
    }
    void Write(const char* name, const QByteArray& text) { TestSupport::WriteBytes(dir.filePath(name), text); }
    QString PathOf(const char* name) const { return dir.filePath(name); }
};

// Tests name these rows by number, counting from 1: the Alaska districts are 1 to 4, MA 5 and 6,
// NJ 7, TX 8 and 9, FL 10, MO 11 and 12, XX 13. A record inserted before the end shifts them.
const QByteArray kCounties = "AK District 1\r\nAKDistrict 2\r\n  AK District 3, AK District 4\r\n"
                             "MA Middlesex\r\nMA Suffolk\r\nNJ Middlesex\r\nTX Harris\r\nTX Shackelford\r\n"
                             "FL Miami-Dade\r\nMO St Louis\r\nMO St Louis City\r\nXX Nowhere\r\n";
// The number before the colon is the borough's Alaska district. The two Prince of Wales names
// differ only after character 16, so cut to 20 they still stand apart: Prince of Wales-Oute and
// Prince of Wales-Hyde.
const QByteArray kBoroughs = "1:Juneau\r\n2:Nome\r\n3:Matanuska-Susitna\r\n4:Fairbanks North Star\r\n"
                             "1:Prince of Wales-Outer Ketchikan\r\n1:Skagway-Hoonah-Angoon\r\n"
                             "1:Prince of Wales-Hyder\r\n1:Skagway\r\n";

}  // namespace

TEST_F(Counties, LoadKeepsStatesTogetherAndResolvesDistricts)
{
    Write("Counties.lst", kCounties);
    Write("Alaska.lst", kBoroughs);
    ASSERT_TRUE(MCounties::CountiesInit());
    const auto& lists = MCounties::Data();
    EXPECT_EQ(lists.iCountyCount, 13);
    EXPECT_EQ(lists.sCountyName[2], "District 2");  // no blank after the code reads the same
    EXPECT_EQ(lists.iCountyState[2], 1);
    EXPECT_EQ(lists.sCountyName[4], "District 4");   // a comma starts a record of its own
    EXPECT_EQ(lists.iStateFirstCounty[1], 1);
    EXPECT_EQ(lists.iStateFirstCounty[19], 5);       // MA
    EXPECT_EQ(lists.iStateFirstCounty[43], 8);       // TX
    EXPECT_EQ(lists.iStateFirstCounty[0], 13);       // the first row whose state did not resolve
    EXPECT_EQ(lists.iCountyState[13], 0);
    EXPECT_EQ(lists.BoroughCount(), 8);
    // These entries are rows of the county list, not district numbers. The two agree here because
    // District 1 to District 4 happen to fill rows 1 to 4.
    EXPECT_EQ(lists.iAlaskaBoroughCounty[1], 1);
    EXPECT_EQ(lists.iAlaskaBoroughCounty[4], 4);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

// CountyIndexGet answers with a row, or with 0 and a message. The state is checked first, so two
// empty texts complain about the state, and it must be a code: tx will do, Texas will not.
TEST_F(Counties, CountyIndexGetAndItsMessages)
{
    Write("Counties.lst", kCounties);
    Write("Alaska.lst", kBoroughs);
    ASSERT_TRUE(MCounties::CountiesInit());
    // A name listed under another state gets a different message from one listed nowhere. Borough
    // names count only with AK: nome leads to District 2 in row 2, but with TX it is an unknown
    // county.
    const struct {
        const char* county;
        const char* state;
        int row;
        const char* message;
    } cases[] = {
        {"Harris", "tx", 8, ""},
        {"harris", "TX", 8, ""},
        {"Harris", "Texas", 0, "State not correct for specified county"},
        {"Harris", "OK", 0, "State not correct for specified county"},
        {"Middlesex", "NJ", 7, ""},
        {"Elsewhere", "TX", 0, "Unknown county"},
        {"Nowhere", "TX", 0, "State not correct for specified county"},  // its row has no state
        {"", "", 0, "No state name provided"},
        {"", "TX", 0, "No county name provided"},
        {"St. Louis", "MO", 11, ""},
        {"Mt. Louis", "MO", 0, "County \"Mt. Louis\" contains illegal character \".\""},
        {"saint louis", "MO", 11, ""},
        {"saint louis city", "mo", 12, ""},
        {"dade", "FL", 10, ""},
        {"shackleford", "TX", 9, ""},
        {"District 3", "ak", 3, ""},
        {"nome", "AK", 2, ""},
        {"matanuska susitna", "AK", 3, ""},
        {"Fairbanks North Star", "AK", 4, ""},
        {"Prince of Wales-Hyder", "AK", 1, ""},  // known by its first 20 characters
        {"Prince of Wales-Hyde", "AK", 1, ""},   // the form a stored QSO holds
        {"Skagway", "AK", 1, ""},
        {"Prince of Wales...", "AK", 1, ""},     // the form older versions stored
        {"SKAGWAY...", "ak", 1, ""},
        {"Prince of Wales-Hyde", "WA", 0, "Unknown county"},
        {"Nome", "TX", 0, "Unknown county"},
    };
    for (const auto& c : cases) {
        // Starts with junk, so the cases expecting an empty message prove that a successful
        // look-up clears it.
        QString message = "x";
        const QString county = c.county;
        EXPECT_EQ(MCounties::CountyIndexGet(county, c.state, message), c.row) << c.county << " " << c.state;
        EXPECT_EQ(message, c.message) << c.county << " " << c.state;
        EXPECT_EQ(county, c.county);
    }
}

// CountyValidate writes into the caller's variable, so what it leaves there matters for each
// outcome: accepted, unknown, and refused for a character.
TEST_F(Counties, CountyValidateHandsBackTheNormalisedText)
{
    Write("Counties.lst", kCounties);
    Write("Alaska.lst", kBoroughs);
    ASSERT_TRUE(MCounties::CountiesInit());
    QString county = "  miami  dade ", message;
    EXPECT_TRUE(MCounties::CountyValidate(county, "FL", message));
    EXPECT_EQ(county, "Miami-Dade");

    // Both names are longer than the field, with 31 and 21 characters, so the accepted text is the
    // first 20, as in Skagway-Hoonah-Angoo.
    for (const char* borough : {"Prince of Wales-Outer Ketchikan", "Skagway-Hoonah-Angoon"}) {
        county = borough;
        EXPECT_TRUE(MCounties::CountyValidate(county, "AK", message)) << borough << ": " << qPrintable(message);
        EXPECT_EQ(county, QString(borough).left(MCounties::kCountyNameSize));
    }

    // The spelling is settled even when the look-up fails: IL has no rows in this list, so the
    // answer is false, yet the caller gets McLean back.
    county = "mc lean";
    EXPECT_FALSE(MCounties::CountyValidate(county, "IL", message));
    EXPECT_EQ(county, "McLean");
    EXPECT_EQ(message, "Unknown county");

    county = "Fairfax City2";
    EXPECT_FALSE(MCounties::CountyValidate(county, "VA", message));
    EXPECT_EQ(county, "Fairfax City2");
    EXPECT_EQ(message, "County \"Fairfax City2\" contains illegal character \"2\"");
}

// The county rule by entity: the list applies to the US, Alaska and Hawaii and to a QSO whose entity is
// not known; any other entity keeps its county as given and never has a county list row, even where
// its text and state name a US county.
TEST_F(Counties, TheListAppliesOnlyToTheEntitiesItHolds)
{
    Write("Counties.lst", kCounties);
    Write("Alaska.lst", kBoroughs);
    ASSERT_TRUE(MCounties::CountiesInit());
    using MCounties::CountyCheck;
    // The same text is run under different entities: middlesex in MA stays lower case with row 0
    // for G, but becomes Middlesex with row 5 for W.
    const struct {
        const char* prefix;
        const char* county;
        const char* state;
        // Spelling judges the text alone, while InList also wants a row: Elsewhere in TX passes
        // the first and fails the second. Under W, 4601 already fails Spelling.
        CountyCheck check;
        bool ok;
        // Outside the list's entities the text is still trimmed, then cut to the field. Provincia
        // di Reggio Calabria keeps 20 characters, the last a blank, so the trim comes before the
        // cut.
        const char* kept;
        int row;  // the county award's row
    } cases[] = {
        {"JA", "4601", "46", CountyCheck::InList, true, "4601", 0},
        {"JA", " 4601 ", "", CountyCheck::Spelling, true, "4601", 0},
        {"G", "middlesex", "MA", CountyCheck::InList, true, "middlesex", 0},
        {"I", "Provincia di Reggio Calabria", "RC", CountyCheck::Spelling, true, "Provincia di Reggio ", 0},
        {"W", "4601", "46", CountyCheck::Spelling, false, "4601", 0},
        {"W", "middlesex", "MA", CountyCheck::InList, true, "Middlesex", 5},
        {"W", "Elsewhere", "TX", CountyCheck::Spelling, true, "Elsewhere", 0},
        {"W", "Elsewhere", "TX", CountyCheck::InList, false, "Elsewhere", 0},
        {"kl7", "nome", "AK", CountyCheck::InList, true, "Nome", 2},
        {"KH6", "4601", "HI", CountyCheck::Spelling, false, "4601", 0},
        {"", "4601", "46", CountyCheck::Spelling, false, "4601", 0},
        {"?", "dade", "FL", CountyCheck::InList, true, "Miami-Dade", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.county + " " + c.state);
        QString county = c.county, message;
        EXPECT_EQ(MCounties::CountyKeptFor(county, c.state, c.prefix, c.check, message), c.ok) << message.toStdString();
        EXPECT_EQ(county, c.kept);
        // A message comes with a refusal and not otherwise. This is checked before the next call,
        // which is handed the same variable.
        EXPECT_EQ(message.isEmpty(), c.ok);
        // Gets the text as typed, not the kept form, so it has to normalise for itself: dade in FL
        // still reaches row 10.
        EXPECT_EQ(MCounties::CountyIndexFor(c.county, c.state, c.prefix, message), c.row);
    }
}

// Overlong lists are cut at the limit and the load still answers true. The county text holds 3205
// records, five more than are kept.
TEST_F(Counties, ListsStopAtTheirLimits)
{
    QByteArray counties = "AK District 1\r\n";
    for (int i = 2; i <= 3205; ++i)
        counties += "TX County " + QByteArray::number(i) + "\r\n";
    Write("Counties.lst", counties);
    // The first five lines lack a district from 1 to 4 before a colon and are dropped. In the
    // sixth, 2.4 is read as 2, so Two becomes borough 1. Of the sixty that follow, Borough 1 to
    // Borough 49 fill places 2 to 50.
    QByteArray boroughs = "0:Somewhere\r\n5:Somewhere\r\nx:Somewhere\r\n:Somewhere\r\nSomewhere\r\n2.4:Two\r\n";
    for (int i = 1; i <= 60; ++i)
        boroughs += "3:Borough " + QByteArray::number(i) + "\r\n";
    Write("Alaska.lst", boroughs);
    ASSERT_TRUE(MCounties::CountiesInit());
    const auto& lists = MCounties::Data();
    EXPECT_EQ(lists.iCountyCount, 3200);
    EXPECT_EQ(lists.BoroughCount(), 50);
    EXPECT_EQ(lists.sAlaskaBorough[1], "Two");
    EXPECT_EQ(lists.iAlaskaBoroughCounty[1], 0);  // District 2 is not in this county list
    EXPECT_EQ(lists.iAlaskaBoroughCounty[2], 0);
}

TEST_F(Counties, MissingAndEmptyListsAreReportedOnce)
{
    // Both files are missing, but only the county list is reported: a failure there ends the load
    // before the borough list is reported on.
    EXPECT_FALSE(MCounties::CountiesInit());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Read County List");
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't read '" + PathOf("Counties.lst") + "' file.\r\n(53) "))
        << scope.ui.Records()[0].text.toStdString();
    EXPECT_EQ(MCounties::Data().BoroughCount(), 0);

    scope.ui.ClearRecords();
    Write("Counties.lst", " \r\n\r\n");
    EXPECT_FALSE(MCounties::CountiesInit());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "No county info found in '" + PathOf("Counties.lst") + "' file.");

    scope.ui.ClearRecords();
    Write("Counties.lst", kCounties);
    // District 9 is out of range, so the only borough line is dropped and the list counts as
    // empty, which fails the load under a title of its own.
    Write("Alaska.lst", "9:Nowhere\r\n");
    EXPECT_FALSE(MCounties::CountiesInit());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Read Alaska Borough/County List");
    EXPECT_EQ(scope.ui.Records()[0].text, "No Alaska county/borough info found in \"" + PathOf("Alaska.lst") + "\".");
    QString message;
    EXPECT_EQ(MCounties::CountyIndexGet("Harris", "TX", message), 8);  // the counties stay usable

    scope.ui.ClearRecords();
    QFile::remove(PathOf("Alaska.lst"));
    EXPECT_FALSE(MCounties::CountiesInit());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't read \"" + PathOf("Alaska.lst") + "\".\r\n(53) "));
}

namespace {

// The shipped lists, read as the program reads them from its own folder.
class ShippedCounties : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests do not run over lists that
    // failed to load.
    void SetUp() override
    {
        MStates::StatesInit();
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sInstallAreaName = TestSupport::ShippedDir();
        ASSERT_TRUE(MCounties::CountiesInit());
    }
    void TearDown() override
    {
        ProgramOptions::ResetCurrent();
        MCounties::Data() = {};
    }
    TestSupport::ScriptedUiScope scope;
};

}  // namespace

// The shipped lists: every county is written as the county check spells it, so that whatever an
// operator types that the check turns into a listed name finds its row.
TEST_F(ShippedCounties, EveryRowIsFoundUnderItsOwnSpelling)
{
    const auto& lists = MCounties::Data();
    const auto& states = MStates::Table();
    EXPECT_GT(lists.iCountyCount, 3000);
    EXPECT_LE(lists.iCountyCount, MCounties::kCountyMax);
    EXPECT_GE(lists.BoroughCount(), 29);
    for (int row = 1; row <= lists.iCountyCount; ++row) {
        const QString code = states.sStateCode[lists.iCountyState[row]];
        ASSERT_FALSE(code.isEmpty()) << row;
        if (row > 1 && lists.iCountyState[row] != lists.iCountyState[row - 1]) {
            EXPECT_EQ(lists.iStateFirstCounty[lists.iCountyState[row]], row) << "states stand together";
        }
        QString message;
        // Catches doubles as well: a name listed twice in one state gives one row number for both,
        // which cannot match both rows.
        EXPECT_EQ(MCounties::CountyIndexGet(lists.sCountyName[row], code, message), row)
            << code.toStdString() << " " << lists.sCountyName[row].toStdString() << ": " << message.toStdString();
    }
    EXPECT_EQ(lists.iCountyState[1], states.iStateAlaska);
    for (int i = 1; i <= lists.BoroughCount(); ++i)
        EXPECT_GE(lists.iAlaskaBoroughCounty[i], 1) << lists.sAlaskaBorough[i].toStdString();

    // An empty name marks a text that must not be found. The state decides between equal texts:
    // dade is Miami-Dade in FL but Dade in GA. Anchorage and Kusilvak are boroughs and come back
    // as their districts.
    const struct {
        const char* county;
        const char* state;
        const char* name;
    } typed[] = {
        {"saint louis", "MO", "St Louis"},     {"St Louis City", "MO", "St Louis City"},
        {"dade", "FL", "Miami-Dade"},          {"dade", "GA", "Dade"},
        {"Prince George's", "MD", "Prince Georges"}, {"DeKalb", "IL", "De Kalb"},
        {"fairfax city", "VA", "Fairfax City"}, {"Anchorage", "AK", "District 3"},
        {"Kusilvak", "AK", "District 4"},      {"Doña Ana", "NM", ""},
        {"Dona Ana", "NM", "Dona Ana"},        {"lac qui parle", "MN", "Lac Qui Parle"},
        {"Lake of the Woods", "MN", "Lake of the Woods"}, {"Baltimore City", "MD", "Baltimore City"},
        // Other loggers' abbreviations with a point.
        {"St. Louis", "MO", "St Louis"},       {"st.louis city", "MO", "St Louis City"},
        {"Ste. Genevieve", "MO", "Sainte Genevieve"}, {"Ste Genevieve", "MO", "Sainte Genevieve"},
        {"St. John the Baptist", "LA", "St John the Baptist"},
    };
    for (const auto& t : typed) {
        QString message;
        const int row = MCounties::CountyIndexGet(t.county, t.state, message);
        // Row 0 becomes an empty string, which equals the table's empty name, so one comparison
        // covers both outcomes.
        EXPECT_EQ(row > 0 ? lists.sCountyName[row] : QString(), t.name) << t.county << ": " << message.toStdString();
    }
}

// Every shipped borough keeps a form the county field holds (its first 20 characters at most) that
// passes every county check, in Alaska and without a state, finds its district, and is written out
// again in full; two boroughs never share a form.
TEST_F(ShippedCounties, EveryBoroughKeepsAFormTheChecksAccept)
{
    const auto& lists = MCounties::Data();
    QSet<QString> forms;
    for (int i = 1; i <= lists.BoroughCount(); ++i) {
        const QString& borough = lists.sAlaskaBorough[i];
        for (const char* state : {"AK", ""}) {
            QString form = borough, message;
            ASSERT_TRUE(MVerify::CountyNameNormalize(form, state, message)) << qPrintable(borough + ": " + message);
            EXPECT_LE(form.size(), MCounties::kCountyNameSize);
            // Normalising a form again must change nothing, or stored text would drift with each
            // check. The copy keeps form itself intact for the comparisons below.
            QString again = form;
            EXPECT_TRUE(MVerify::CountyNameNormalize(again, "", message)) << qPrintable(form + ": " + message);
            EXPECT_TRUE(MVerify::CountyNameNormalize(again, "AK", message)) << qPrintable(form + ": " + message);
            EXPECT_EQ(again, form);
            EXPECT_EQ(MCounties::CountyIndexGet(form, "AK", message), lists.iAlaskaBoroughCounty[i])
                << qPrintable(form + ": " + message);
            EXPECT_EQ(MCounties::CountyFullName(form), borough);
            // Filled in the AK pass, in upper case, so two boroughs whose forms differ only in
            // case would leave the set smaller than the list.
            if (*state)
                forms.insert(form.toUpper());
        }
    }
    EXPECT_EQ(forms.size(), lists.BoroughCount());
    // The short forms of older versions still name their boroughs.
    EXPECT_EQ(MCounties::CountyFullName("Prince of Wales..."), "Prince of Wales-Outer Ketchikan");
    EXPECT_EQ(MCounties::CountyFullName("skagway..."), "Skagway-Hoonah-Angoon");
}
