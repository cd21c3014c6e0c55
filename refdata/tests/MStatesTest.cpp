// States and provinces from codes, names, section abbreviations, QTH texts and the country prefix.

#include "refdata/MStates.h"

#include <gtest/gtest.h>

namespace {
// Checks how text is turned into a row of the state or province table, where rows count from 1 and
// 0 means nothing was recognised. Short texts go through StateFromText, ProvinceFromText and the
// normalise functions, whole addresses through StateFromQTH and ProvinceFromQTH, and StateIndexGet
// weighs the country prefix before either. StatesInit fills the shared tables, so the fixture runs
// it ahead of each test.
struct States : ::testing::Test {
    void SetUp() override { MStates::StatesInit(); }
};
}  // namespace

// The other tests expect these row numbers as results, so moving a row breaks them. The order
// follows neither code nor name strictly: NE stands before NC, and Nevada comes only at 33.
TEST_F(States, TablesKeepTheirFixedOrder)
{
    const auto& t = MStates::Table();
    EXPECT_EQ(t.sStateCode[27], "NE");
    EXPECT_EQ(t.sStateCode[28], "NC");
    EXPECT_EQ(t.sStateName[50], "Wyoming");
    EXPECT_EQ(t.iStateCQZone[11], 31);
    EXPECT_EQ(t.iStateCallArea[1], -1);
    EXPECT_EQ(t.iStateAlaska, 1);
    EXPECT_EQ(t.iStateHawaii, 11);
    // The table's spelling is not accepted as input: the look-ups know Saskatchewan and answer 0
    // for Saskatchewn.
    EXPECT_EQ(t.sProvinceName[11], "Saskatchewn");
    EXPECT_EQ(t.sProvinceName[9], "Prince Edward Is.");
    EXPECT_EQ(t.iProvinceCQZone[10], 0);
    EXPECT_EQ(t.sProvinceCode[13], "NU");
}

// An empty result means the text was not accepted. Nothing is trimmed, so Ohio with a blank in
// front fails. The District counts as MD when normalised but is kept as DC.
TEST_F(States, NormaliseAcceptedTextsExactly)
{
    // kept: what a record stores, which names the District apart.
    const struct {
        const char* text;
        const char* state;
        const char* province;
        const char* kept;
    } cases[] = {
        {"Washington", "WA", "", "WA"},        {"washington dc", "MD", "", "DC"}, {"Washington, D.C.", "MD", "", "DC"},
        {"dc", "MD", "", "DC"},                {"MDC", "MD", "", "MD"},           {"Maryland", "MD", "", "MD"},
        {" Ohio", "", "", ""},                 {"st", "TX", "", "TX"},            {"San Joachim Valley", "CA", "", "CA"},
        {"Saskatchewan", "", "SK", ""},        {"Saskatchewn", "", "", ""},       {"pq", "", "QC", ""},
        {"Labrador", "", "NL", ""},            {"NW Territories", "", "", ""},    {"Maritime", "", "PE", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MStates::StateNameNormalize(c.text), c.state) << c.text;
        EXPECT_EQ(MStates::ProvinceNameNormalize(c.text), c.province) << c.text;
        EXPECT_EQ(MStates::StateCodeKept(c.text), c.kept) << c.text;
    }
}

TEST_F(States, EveryStateNameResolvesToItsRow)
{
    const auto& t = MStates::Table();
    for (int i = 1; i <= MStates::kStateCount; ++i) {
        EXPECT_EQ(MStates::StateFromText(t.sStateName[i]), i) << t.sStateName[i].toStdString();
        EXPECT_EQ(MStates::StateFromText(t.sStateCode[i].toLower()), i);
    }
    // Provinces are tried by code only; a pass over the table's names would fail at row 11,
    // Saskatchewn.
    for (int i = 1; i <= MStates::kProvinceCount; ++i)
        EXPECT_EQ(MStates::ProvinceFromText(t.sProvinceCode[i]), i);
}

// Case does not matter but a point does, so Mass. gives 0. DC leads to row 20, Maryland, and St to
// row 43, Texas.
TEST_F(States, StateFromText)
{
    EXPECT_EQ(MStates::StateFromText("ny"), 34);
    EXPECT_EQ(MStates::StateFromText("St"), 43);
    EXPECT_EQ(MStates::StateFromText("Mass."), 0);
    EXPECT_EQ(MStates::StateFromText("DC"), 20);
    EXPECT_EQ(MStates::StateFromText(""), 0);
    EXPECT_EQ(MStates::ProvinceFromText("Saskatchewan"), 11);
    EXPECT_EQ(MStates::ProvinceFromText("Saskatchewn"), 0);
}

TEST_F(States, StateIndexGetLetsThePrefixDecideFirst)
{
    // VE gives 0 even with MA, and KL7 gives Alaska even with TX. With W or no prefix the state
    // text is read, and the QTH only if that text is empty: Mass. gives 0 although the QTH says
    // Boston MA. K gives 0 where W finds row 19.
    const struct {
        const char* state;
        const char* qth;
        const char* prefix;
        int index;
    } cases[] = {
        {"MA", "", "VE", 0},          {"", "", "kh6", 11},           {"TX", "", "KL7", 1},
        {"Mass.", "Boston MA", "W", 0}, {"", "Boston MA", "W", 19},  {"", "Boston MA", "", 19},
        {"", "X", "", 0},             {"ohio", "", "w", 35},         {"", "Boston MA", "K", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MStates::StateIndexGet(c.state, c.qth, c.prefix), c.index)
            << c.state << "|" << c.qth << "|" << c.prefix;
}

// The state written last decides, past a ZIP code, the country and a grid locator; codes and
// abbreviations inside a place name ("St.", "Mt.", "Co", "in") are no states.
TEST_F(States, StateFromQTHPrefersTheStateWrittenLast)
{
    // Indiana, PA gives 38 because PA comes last, while Kansas City gives 16 because no other
    // state follows. In Boston MA 02134-1234 the ZIP code is passed over and MA gives 19. In Lake
    // Co IL, Co is not taken for Colorado.
    const struct {
        const char* qth;
        int index;
    } cases[] = {
        {"St. Petersburg, FL", 9},    {"St. Louis, MO", 24},        {"St. Paul, MN", 23},
        {"Kansas City, MO", 24},      {"Home in Boston, MA", 19},   {"Mt. Vernon, WA", 47},
        {"Lake Co IL", 14},           {"Boston MA 02134-1234", 19}, {"Dallas, Texas, USA", 43},
        {"Indiana, PA", 38},          {"Wheeling, West Virginia", 49}, {"St. Petersburg", 0},
        {"Mt. Vernon", 0},            {"Kansas City", 16},          {"Anchorage AK", 1},
        {"Washington DC", 20},        {"Portland ME", 21},          {"Seattle, Washington", 47},
        {"Washington, D.C.", 20},     {"New York, NY", 34},         {"Long Beach CA", 5},
        {"San Joachim Valley", 5},    {"", 0},                      {"Springfield (Ill.)", 14},
        {"Providence, Rhode Island", 39}, {"Nowhere", 0},           {"Santa Barbara", 5},
        // The country or a grid locator after the state is passed over, as a ZIP code is.
        {"Dallas, TX, U.S.A.", 43},   {"Boston, MA, United States", 19}, {"Boston MA US", 19},
        {"Reno, NV, US", 33},         {"Denver CO 80202 U.S.A.", 6}, {"Austin TX (EM10)", 43},
        {"Miami, FL - EL95", 9},      {"Houston, tx, u.s.", 43},    {"Seattle WA USA CN87ts", 47},
        {"Salem, Oregon, United States of America", 37}, {"U.S.A.", 0},
        // "St" that ends a street's name is no South Texas; a code or name after it, or "ST" on its own, is.
        {"Main St", 0},               {"12 Elm St.", 0},            {"Main St 02134 USA", 0},
        {"Elm St, TX", 43},           {"Main St, Dallas Texas", 43}, {"Houston, ST", 43},
        {"ST", 43},                   {"Austin, TX", 43},           {"Dallas Texas", 43},
        {"TX", 43},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MStates::StateFromQTH(c.qth), c.index) << c.qth;
}

TEST_F(States, ProvinceFromQTH)
{
    // In NW Calgary, AB the leading NW is no province and AB gives 1, while NWT after Yellowknife
    // gives 7.
    const struct {
        const char* qth;
        int index;
    } cases[] = {
        {"Charlottetown, Prince Edward Island", 9}, {"Yellowknife NWT", 7}, {"Vancouver, British Columbia", 2},
        {"Moncton, New Brunswick", 4},              {"Toronto", 0},         {"Halifax NS", 6},
        {"NW Calgary, AB", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MStates::ProvinceFromQTH(c.qth), c.index) << c.qth;
    EXPECT_EQ(MStates::ProvinceIndexGet("", "Regina SK"), 11);
    // As with states, the QTH is read only when the province text is empty. Sask. is not
    // recognised, so the answer is 0 although the QTH ends in SK.
    EXPECT_EQ(MStates::ProvinceIndexGet("Sask.", "Regina SK"), 0);
}

// Accepts the same short forms as the look-ups and gives the table's name, so DC comes out as
// Maryland. A province or an empty text gives an empty name.
TEST_F(States, StateNameGet)
{
    EXPECT_EQ(MStates::StateNameGet("ala"), "Alabama");
    EXPECT_EQ(MStates::StateNameGet("DC"), "Maryland");
    EXPECT_EQ(MStates::StateNameGet(""), "");
    EXPECT_EQ(MStates::StateNameGet("Ontario"), "");
}
