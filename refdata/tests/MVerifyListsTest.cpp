// The verifiers over the reference tables: modes by the mode table, county names by the county lists.

#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MVerifyLists.h"

#include <gtest/gtest.h>

// Both tests here run tables of typed texts through verifiers that rewrite their argument in
// place: an accepted text becomes the form the reference tables hold, a refused one stays as typed
// and a message says why. Those tables are shared data, so each test fills what its verifier looks
// up before the first call. Modes come from BandsModesInit, while the Alaska boroughs are set by
// hand and emptied again at the end.
TEST(MVerifyLists, ModeVerifyWritesTheRowKey)
{
    MBandsModes::BandsModesInit();
    // Case and outer blanks are ignored, and an alias gives the key of its row: "ascii" becomes
    // "ASCI" and "QPSK" becomes "QPSK31". An empty text is refused like an unknown one.
    const struct {
        const char* mode;
        bool ok;
        const char* text;
        const char* message;
    } cases[] = {{"usb", true, "USB", ""},
                 {"ascii", true, "ASCI", ""},
                 {" cw ", true, "CW", ""},
                 {"PACTOR", true, "PACTOR", ""},
                 {"QPSK", true, "QPSK31", ""},
                 {"ft8", true, "FT8", ""},  // today's data modes can be typed
                 {"Js8", true, "JS8", ""},
                 {"FreeDV", true, "FREEDV", ""},
                 {"nosuch", false, "nosuch", "Unrecognized mode"},
                 {"", false, "", "Unrecognized mode"}};
    for (const auto& c : cases) {
        // The message starts as "stale", so a verifier that accepts the text without clearing the
        // message fails the case.
        QString mode = c.mode, message = "stale";
        EXPECT_EQ(MVerify::ModeVerify(mode, message), c.ok) << c.mode;
        EXPECT_EQ(mode, c.text) << c.mode;
        EXPECT_EQ(message, c.message) << c.mode;
    }
}

TEST(MVerifyLists, CountyNameNormalize)
{
    // A reference, not a copy: what is assigned below is what CountyNameNormalize then reads.
    auto& lists = MCounties::Data();
    lists = {};
    lists.sAlaskaBorough << "Matanuska-Susitna" << "Lake and Peninsula" << "Fairbanks North Star"
                         << "Prince of Wales-Hyder" << "Prince of Wales-Outer Ketchikan" << "Skagway"
                         << "Skagway-Hoonah-Angoon";
    // Pairs with the names above by position, seven of each; a borough added to one list needs its
    // number in the other.
    lists.iAlaskaBoroughCounty << 3 << 3 << 4 << 1 << 1 << 1 << 1;

    // The state can decide the result: "dade" becomes "Miami-Dade" in FL but stays "Dade" in GA or
    // with no state, and "shackleford" is respelled in TX only. Accepted names are cut to 20
    // characters, so "colonial heights city", with 21, loses its last letter. A full stop passes
    // in "st. louis" but not in "mt. vernon".
    const struct {
        const char* county;
        const char* state;
        bool ok;
        const char* text;
        const char* message;
    } cases[] = {
        {"st. louis", "MO", true, "St Louis", ""},
        {"Ste. Genevieve", "MO", true, "Sainte Genevieve", ""},
        {"Stevens", "WA", true, "Stevens", ""},
        {"mt. vernon", "", false, "mt. vernon", "County \"mt. vernon\" contains illegal character \".\""},
        {"Fest. Park", "", false, "Fest. Park", "County \"Fest. Park\" contains illegal character \".\""},
        {"saint louis", "MO", true, "St Louis", ""},
        {"mc lean", "IL", true, "McLean", ""},
        {"mclean", "IL", true, "McLean", ""},
        {"district 2", "AK", true, "District 2", ""},
        {"district 2", "ak", false, "district 2", "County \"district 2\" contains illegal character \"2\""},
        {"District 5", "AK", false, "District 5", "County \"District 5\" contains illegal character \"5\""},
        {"dade", "FL", true, "Miami-Dade", ""},
        {"miami dade", "fl", true, "Miami-Dade", ""},
        {"dade", "GA", true, "Dade", ""},
        {"dade", "", true, "Dade", ""},
        {"Fairfax City2", "VA", false, "Fairfax City2", "County \"Fairfax City2\" contains illegal character \"2\""},
        {"colonial heights city", "VA", true, "Colonial Heights Cit", ""},
        {"  Prince George's  ", "MD", true, "Prince Georges", ""},
        {"lake OF the woods", "MN", true, "Lake of the Woods", ""},
        {"isle of wight", "VA", true, "Isle of Wight", ""},
        {"king and queen", "VA", true, "King and Queen", ""},
        {"winston - salem", "", true, "Winston-Salem", ""},
        {"los   alamos", "NM", true, "Los Alamos", ""},
        {"Harris (Houston)", "TX", true, "Harris", ""},
        {"dekalb", "IL", true, "De Kalb", ""},
        {"o'brien", "IA", true, "O'Brien", ""},
        {"obrien", "IA", true, "O'Brien", ""},
        {"LA SALLE", "IL", true, "La Salle", ""},
        {"shackleford", "TX", true, "Shackelford", ""},
        {"shackleford", "OK", true, "Shackleford", ""},
        {"newcastle", "DE", true, "New Castle", ""},
        {"matanuska susitna", "AK", true, "Matanuska-Susitna", ""},
        {"LAKE AND PENINSULA", "AK", true, "Lake and Peninsula", ""},
        // Boroughs too long for the field keep their first 20 characters, which check again unchanged
        // in Alaska and without a state.
        {"prince of wales hyder", "AK", true, "Prince of Wales-Hyde", ""},
        {"Prince of Wales-Outer Ketchikan", "AK", true, "Prince of Wales-Oute", ""},
        {"Prince of Wales-Outer Ketchikan", "", true, "Prince of Wales-Oute", ""},
        {"prince of wales-hyde", "AK", true, "Prince of Wales-Hyde", ""},
        {"Prince of Wales-Hyde", "", true, "Prince of Wales-Hyde", ""},
        {"Skagway", "AK", true, "Skagway", ""},
        {"Skagway-Hoonah-Angoon", "AK", true, "Skagway-Hoonah-Angoo", ""},
        {"Skagway", "", true, "Skagway", ""},
        // The short forms older versions stored become the field's form of the borough they stood for.
        {"Prince of Wales...", "AK", true, "Prince of Wales-Oute", ""},
        {" skagway... ", "ak", true, "Skagway-Hoonah-Angoo", ""},
        {"Skagway...", "", false, "Skagway...", "County \"Skagway...\" contains illegal character \".\""},
        {"", "TX", true, "", ""},
    };
    for (const auto& c : cases) {
        QString county = c.county, message = "stale";
        // The verifier overwrites county, so a failing case is named by c.county, the text as
        // typed.
        EXPECT_EQ(MVerify::CountyNameNormalize(county, c.state, message), c.ok) << c.county;
        EXPECT_EQ(county, c.text) << c.county;
        EXPECT_EQ(message, c.message) << c.county;
    }
    // The lists outlive the test. Failed EXPECT checks do not stop it, so this line is reached
    // even when cases fail.
    lists = {};
}
