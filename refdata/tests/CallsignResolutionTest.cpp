// Resolution of real calls and prefixes against the shipped prefix file and exception list.
#include "refdata/MDX.h"
#include "refdata/tests/PrefixTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using PrefixTest::Folders;
using PrefixTest::Main;
using PrefixTest::Row;

namespace {

class ShippedTables : public ::testing::Test {
protected:
    // One load for the whole suite: the shipped files from the install folder, a fresh data folder
    // (which receives the shipped exception list).
    static void SetUpTestSuite()
    {
        scope_ = new TestSupport::ScriptedUiScope;
        folders_ = new Folders(TestSupport::ShippedDir());
        loaded_ = MDX::DXInit();
    }
    static void TearDownTestSuite()
    {
        delete folders_;
        delete scope_;
    }
    void SetUp() override
    {
        ASSERT_TRUE(loaded_);
        ASSERT_TRUE(scope_->ui.Records().isEmpty()) << scope_->ui.Records()[0].text.toStdString();
    }

    static QString Resolve(const QString& call, const QString& date = QString())
    {
        return Main(MPrefixes::CallsignToPrefixIndex(call, date));
    }

    static inline TestSupport::ScriptedUiScope* scope_ = nullptr;
    static inline Folders* folders_ = nullptr;
    static inline bool loaded_ = false;
};

TEST_F(ShippedTables, HoldsEveryEntityAndTheNamedMainPrefixes)
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    EXPECT_EQ(t.iCountryFirstDeleted, 341);
    EXPECT_EQ(t.iCountryCount, 402);
    EXPECT_GE(t.xPrefixesVersion, 6.5f);  // newer than every correction the log upgrades know
    for (const char* main : {"W", "VE", "KH6", "KL7", "KP4", "KP2", "E5", "E5/N", "YU", "4O", "Z8", "H40", "I", "OK",
                             "DL", "PJ2", "PJ5", "3C0", "CT3", "ER", "EY", "HK", "PZ", "T5", "VP2M", "XT", "XU", "YA",
                             "*OK", "*DL", "*PJ2", "*PJ5", "*R1MV", "*8Z4", "*8Z5", "*CR8/D", "*HK0/B", "*VQ9/D"})
        EXPECT_GT(Row(main), 0) << main;
    // Names the log rules write next to these main prefixes.
    EXPECT_EQ(t.sCountryName[Row("W")], "USA");
    EXPECT_EQ(t.sCountryName[Row("KP2")], "Virgin Is.");
    EXPECT_EQ(t.sCountryName[Row("Z8")], "South Sudan");
    EXPECT_EQ(t.sCountryName[Row("TU")], "Cote d'Ivoire");  // names hold quotes
    // Island names a callbook answer is mapped to, as main or old prefixes.
    for (const char* prefix : {"3D2/C", "3D2/F", "3D2/R", "CE0X", "CE0Y", "CE0Z", "JD1/M", "JD1/O", "PY0/F", "PY0/S",
                               "PY0/T", "VP8/F", "ZK1/N", "ZK1/S", "3Y/B", "3Y/P", "FO/A", "FO/C", "FO/M", "FO/P",
                               "FR/G", "FR/J", "FR/R", "FR/T", "KC4", "VP8/G", "VP8/O", "VP8/SA", "VP8/SH", "VU/L"})
        EXPECT_GT(MPrefixes::PrefixToIndex(prefix), 0) << prefix;
    EXPECT_EQ(MPrefixes::PrefixToIndex("zk1/n"), Row("E5/N"));  // an old prefix, in any case
    EXPECT_EQ(MPrefixes::PrefixToIndex("VE3"), 0);              // listed, but no main prefix
}

TEST_F(ShippedTables, ResolvesCallsByTheirPrefixAndDesignator)
{
    struct Case {
        const char* call;
        const char* main;
    } cases[] = {
        {"K1ABC", "W"},          {" w1aw ", "W"},        {"KH6ABC", "KH6"},     {"KH6ABC/4", "W"},
        {"KL7ABC/7", "W"},       {"VE3ABC", "VE"},       {"VE3ABC/4", "VE"},    {"UA3ABC/9", "UA9"},
        {"UA9ABC/3", "UA"},      {"4X4ABC/5", "4X"},     {"JA1ABC/2", "JA"},    {"DL/K1ABC", "DL"},
        {"K1ABC/DL", "DL"},      {"K1ABC/KH6", "KH6"},   {"K1ABC/QRP", "W"},    {"G4ABC/P", "G"},
        {"K1ABC/N", "W"},        {"G4ABC/N", "G"},       {"3D2ABC/R", "3D2/R"}, {"3D2ABC/C", "3D2/C"},
        {"3D2ABC", "3D2"},       {"3D2/C", "3D2/C"},     {"KG4AB", "KG4"},      {"KG4ABC", "W"},
        {"KG4A", "W"},           {"VP2MAB", "VP2M"},     {"VP2EAB", "VP2E"},    {"RI1FJ", "R1FJ"},
        {"CE0YAB", "CE0Y"},      {"K1ABC/MM", ""},       {"K1ABC/AM", ""},      {"VP8/MM", "VP8"},
        {"K1ABC/1234", "W"},     {"ZK1CG", "E5"},        {"AA7TV", "KL7"},      {"9M6/LA6VM", "1S"},
        {"LA6VM/9M6", "1S"},     {"", ""},               {"?", ""},             {"Q1AB", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.call), c.main) << c.call;
}

// China's calls outside the parts of its "B" block that the country file lists (BS7 of the ADIF test
// file, BE, BR) are China's; the other entities inside the block keep theirs.
TEST_F(ShippedTables, ResolvesTheGapsOfChinasBlockToChina)
{
    struct Case {
        const char* call;
        const char* main;
    } cases[] = {
        {"BS7ALM", "BY"}, {"BS7AVM", "BY"}, {"BS7BPF", "BY"}, {"BS7CPA", "BY"}, {"BS7FQX", "BY"},
        {"BE4AB", "BY"},  {"BR1AA", "BY"},  {"B1AA", "BY"},   {"BY1AA", "BY"},  {"BS7H", "BS7"},
        {"BV2AB", "BV"},  {"BU1AA", "BV"},  {"BV9PAB", "BV9P"}, {"BM9SAB", "1S"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.call), c.main) << c.call;
}

TEST_F(ShippedTables, ChoosesDeletedEntitiesByQsoDate)
{
    struct Case {
        const char* call;
        const char* date;  // mm/dd/yy
        const char* main;
    } cases[] = {
        {"DL1ABC", "06/15/70", "*DL"},   {"DL1ABC", "09/16/73", "*DL"},  // the DELETED day itself
        {"DL1ABC", "09/17/73", "DL"},    {"DL1ABC", "?", "DL"},          {"DL1ABC", "", "DL"},
        {"OK1ABC", "12/31/92", "*OK"},   {"OK1ABC", "01/01/93", "OK"},   {"OL5A", "06/01/85", "*OK"},
        {"Y21ABC", "06/01/80", "*Y2"},   {"Y21ABC", "06/01/95", "DL"},   {"Y21ABC", "06/01/70", "DL"},  // before it
        {"PJ2T", "10/09/10", "*PJ2"},    {"PJ2T", "10/10/10", "PJ2"},    {"KZ5AB", "01/01/75", "*KZ5"},
        {"4W1A", "01/01/85", "*4W"},     {"4W1A", "01/01/15", "4W"},     {"DL/K1ABC", "06/15/70", "*DL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.call, c.date), c.main) << c.call << " " << c.date;

    EXPECT_EQ(Main(MPrefixes::PrefixToIndex("DL", "06/15/70")), "*DL");
    EXPECT_EQ(Main(MPrefixes::PrefixToIndex("DL", "06/15/99")), "DL");
    EXPECT_EQ(Main(MPrefixes::PrefixToIndex("*DL", "06/15/99")), "*DL");  // asked for by name
    EXPECT_TRUE(MPrefixes::EntityDateValid(Row("*OK"), "12/31/92"));
    EXPECT_FALSE(MPrefixes::EntityDateValid(Row("*OK"), "01/01/93"));
    EXPECT_FALSE(MPrefixes::EntityDateValid(Row("*Y2"), "09/16/73"));  // before CREATED
    EXPECT_TRUE(MPrefixes::EntityDateValid(Row("W"), "01/01/01"));
    EXPECT_FALSE(MPrefixes::EntityDateValid(0, "01/01/01"));
}

// Deleted entities by the prefixes their stations used, with the QSO date choosing among the
// entities that used one prefix one after the other, and the current entity after the last day.
TEST_F(ShippedTables, ReachesDeletedEntitiesByTheirHistoricalPrefixes)
{
    struct Case {
        const char* call;
        const char* date;  // mm/dd/yy
        const char* main;
    } cases[] = {
        // Germany until 1973-09-16 (DA-DR, DM included), then the GDR (DM, DT, Y2-Y9) until 1990-10-02.
        {"DM2ABC", "06/15/70", "*DL"},  {"DM2ABC", "09/16/73", "*DL"},  {"DM2ABC", "09/17/73", "*Y2"},
        {"DM2ABC", "06/15/80", "*Y2"},  {"DM2ABC", "10/02/90", "*Y2"},  {"DM2ABC", "10/03/90", "DL"},
        {"DA1AB", "06/15/70", "*DL"},   {"DC1AB", "06/15/70", "*DL"},   {"DA1AB", "06/15/80", "DL"},
        {"DT1AB", "06/15/85", "*Y2"},   {"DT1AB", "06/15/70", "HL"},    {"Y21ABC", "06/15/85", "*Y2"},
        // Okino Tori-shima from 1976-05-30 to 1980-11-30; 7J1 is Japan's before and after.
        {"7J1RL", "06/15/78", "*7J1"},  {"7J1ABC", "11/30/80", "*7J1"}, {"7J1ABC", "12/01/80", "JA"},
        {"7J1ABC", "05/29/76", "JA"},   {"7J1ABC", "", "JA"},
        // Malaya's 9M2 before 1963-09-16, Aden's VS9A, Penguin Islands' ZS0.
        {"9M2AB", "06/15/60", "*VS2"},  {"9M2AB", "06/15/70", "9M2"},   {"VS9AAB", "06/15/65", "*7O"},
        {"ZS0A", "06/15/90", "*ZS0"},   {"ZS0A", "06/15/99", "ZS"},
        // Entities whose prefix others shared at the time: their "/" designator with a date.
        {"VQ9AB/F", "06/15/70", "*VQ9/F"}, {"VQ9AB/A", "06/15/70", "*VQ9/A"}, {"HK0AB/B", "06/15/75", "*HK0/B"},
        {"CR8AB/G", "06/15/55", "*CR8/G"}, {"G3ABC/VS9O", "06/15/60", "*VS9O"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.call, c.date), c.main) << c.call << " " << c.date;
}

// A date that names no day is no date: the current entities answer.
TEST_F(ShippedTables, TakesAnUnreadableQsoDateAsNoDate)
{
    for (const char* date : {"ab/cd/ef", "13/45/70", "02/30/70", "00/00/00", "12/3x/70", "1/5/70", "01/01/E9", "//"}) {
        for (const char* call : {"DL1ABC", "DM2ABC", "OK1ABC", "7J1ABC", "KZ5AB", "DL/K1ABC"})
            EXPECT_EQ(Resolve(call, date), Resolve(call)) << call << " " << date;
        EXPECT_EQ(Main(MPrefixes::PrefixToIndex("DL", date)), "DL") << date;
        EXPECT_EQ(MPrefixes::EntityDateValid(Row("*Y2"), date), MPrefixes::EntityDateValid(Row("*Y2"), "")) << date;
    }
}

TEST_F(ShippedTables, LeavesTheCallbookResultEmpty)
{
    // A stand-in result: the record itself is never looked at.
    const auto owner = std::make_shared<int>(5);
    CallbookInfoRef lookup(owner, reinterpret_cast<CallbookInfo*>(owner.get()));
    EXPECT_EQ(Main(MPrefixes::CallsignToPrefixIndex("K1ABC", "", true, lookup)), "W");
    EXPECT_EQ(lookup, nullptr);
}

TEST_F(ShippedTables, AnswersZonesAdifNumbersAndSplits)
{
    QList<int> zones;
    MPrefixes::PrefixZonesGet(Row("W"), zones);
    EXPECT_EQ(zones, (QList<int>{3, 4, 5}));
    MPrefixes::PrefixZonesGet(Row("KH6"), zones);
    EXPECT_EQ(zones, (QList<int>{31}));
    MPrefixes::PrefixZonesGet(0, zones);
    EXPECT_TRUE(zones.isEmpty());

    EXPECT_EQ(MPrefixes::PrefixToADIF("w"), 291);
    EXPECT_EQ(MPrefixes::PrefixToADIF("*DL"), 81);
    EXPECT_EQ(MPrefixes::PrefixToADIF("VE3"), 0);
    EXPECT_EQ(Main(MPrefixes::ADIFToPrefixIndex(291)), "W");
    EXPECT_EQ(MPrefixes::ADIFToPrefixIndex(433), MPrefixes::ADIFToPrefixIndex(344));
    EXPECT_GT(MPrefixes::ADIFToPrefixIndex(344), 0);
    EXPECT_EQ(MPrefixes::ADIFToPrefixIndex(0), 0);
    EXPECT_EQ(MPrefixes::ADIFToPrefixIndex(-5), 0);

    struct Split {
        const char* call;
        const char* home;
        const char* designator;
    } splits[] = {{"K1ABC", "K1ABC", ""},   {"K1ABC/P", "K1ABC", "P"},     {"K1ABC//P", "K1ABC", "P"},
                  {"K1ABC/P/", "K1ABC", "P"}, {"K1ABC/KH6/P", "K1ABC", "KH6"}, {"/K1ABC", "", "K1ABC"}};
    for (const Split& s : splits) {
        QString home, designator;
        MPrefixes::CallsignSplit(s.call, home, designator);
        EXPECT_EQ(home, s.home) << s.call;
        EXPECT_EQ(designator, s.designator) << s.call;
    }
    for (const char* us : {"K1ABC", "N1A", "w1aw", "AA1A", "AK1A"})
        EXPECT_TRUE(MPrefixes::IsUSCallsign(us)) << us;
    for (const char* other : {"AL1A", "A", "VE3A", "", "G4ABC"})
        EXPECT_FALSE(MPrefixes::IsUSCallsign(other)) << other;
}

// Every exact call that the exception list holds resolves to the country the list gives it.
TEST_F(ShippedTables, ResolvesEveryShippedExceptionToItsCountry)
{
    const DXCallsigns& list = oDXCallsigns();
    ASSERT_GT(list.Count(), 10000);
    int wrong = 0;
    for (int i = 1; i <= list.Count(); ++i)
        if (MPrefixes::CallsignToPrefixIndex(list.DXCallsign(i)) != list.DXIndex(i) && ++wrong < 5)
            ADD_FAILURE() << list.DXCallsign(i).toStdString();
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(QFile::exists(folders_->DataPath("DXCalls.new")));  // merged and removed
    EXPECT_TRUE(QFile::exists(folders_->InstallPath("DXCalls.new")));  // the shipped copy stays
}

}  // namespace
