// The field checks of a matched LoTW record and the problem word they build.

#include "core/MTime.h"
#include "lotw/LoTWFieldCheck.h"
#include "lotw/tests/LoTWFixture.h"

namespace LoTWTest {
namespace {

using namespace LoTWRecord;

// "Zone=5;Prefix=W" into the members of an entry.
void Fill(LogEntry& e, const QString& fields)
{
    for (const QString& pair : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        QString* member = key == "Prefix" ? &e.x_prefix : key == "Zone" ? &e.x_zone : key == "IOTA" ? &e.x_iota
                        : key == "Grid"   ? &e.x_grid   : key == "State" ? &e.x_state : key == "County" ? &e.x_county
                        : key == "Rcvd"   ? &e.x_qslrcvd : key == "Call" ? &e.x_callsign : nullptr;
        ASSERT_NE(member, nullptr) << qPrintable(key);
        *member = value;
    }
}

QString Entry(const LogEntry& e)
{
    return QStringList{e.x_prefix, e.x_country, e.x_zone, e.x_iota, e.x_grid, e.x_state, e.x_county}.join('|');
}

TEST_F(Fixture, FieldChecksFillCompareAndFlag)
{
    const struct {
        const char *lotw, *log;
        int32_t problems;
        const char *text, *after;  // problem text; entry prefix|country|zone|iota|grid|state|county
    } cases[] = {
        // a single-zone entity's own zone replaces LoTW's, and a filled prefix brings its country
        {"Prefix=OK;Zone=5", "", 0, "", "OK|Czech Republic|15||||"},
        {"Prefix=OK;Zone=5", "Prefix=OK;Zone=14", ZoneConflict, "Zone: 14/15", "OK||14||||"},
        {"Prefix=W;Zone=5", "Prefix=W;Zone=05", 0, "", "W||05||||"},
        {"Prefix=W;Zone=05", "Prefix=W;Zone=5", ZoneConflict, "Zone: 5/05", "W||5||||"},
        {"Prefix=W;Zone=41", "Prefix=W", ZoneError, "Bad Zone: 41", "W||||||"},
        {"Prefix=W;Grid=fn42ab", "Prefix=W;Grid=FN42", 0, "", "W||||FN42ab||"},
        {"Prefix=W;Grid=FN42", "Prefix=W;Grid=FN42AB", 0, "", "W||||FN42AB||"},
        {"Prefix=W;Grid=FN42abcd", "Prefix=W", GridError, "Bad Grid: FN42abcd", "W||||||"},
        {"Prefix=W;Grid=FN31", "Prefix=W;Grid=FN42", GridConflict, "Grid FN42/FN31", "W||||FN42||"},
        {"Prefix=W;IOTA=na-5", "Prefix=W;IOTA=NA-046", IOTAConflict, "IOTA NA-046/NA-005", "W|||NA-046|||"},
        {"Prefix=VE;State=Ontario", "Prefix=VE", 0, "", "VE|||||ON|"},
        {"Prefix=VE;State=Ontario", "Prefix=VE;State=QC", StateConflict, "State: QC/ON", "VE|||||QC|"},
        {"Prefix=W;State=Atlantis", "Prefix=W", StateError, "Bad State: Atlantis", "W||||||"},
        {"Prefix=DL;State=NRW", "Prefix=DL;State=BY", 0, "", "DL|||||NRW|"},
        {"Prefix=W;State=IL;County=Cook", "Prefix=W;State=MA;County=Middlesex", StateConflict | CountyConflict,
         "State: MA/IL, County: Middlesex/Cook", "W|||||MA|Middlesex"},
        // a bad county keeps even a good state out
        {"Prefix=W;State=MA;County=Nowhere", "Prefix=W", CountyError, "Bad County: Nowhere", "W||||||"},
        {"Prefix=W;State=46;County=4601", "Prefix=W", StateError | CountyError, "Bad State: 46, Bad County: 4601",
         "W||||||"},
        {"State=MA;County=4601", "Prefix=?", CountyError, "Bad County: 4601", "?||||||"},
        // another country's county is taken as given, with or without a state, and its text is no US county
        {"Prefix=JA;State=46;County=4601", "Prefix=JA", 0, "", "JA|||||46|4601"},
        {"Prefix=JA;County= 4601", "Prefix=JA;State=13;County=1301", 0, "", "JA|||||13|4601"},
        {"State=46;County=4601", "Prefix=JA", 0, "", "JA|||||46|4601"},
        {"Prefix=G;State=MA;County=Middlesex", "Prefix=G;State=IL;County=Cook", 0, "", "G|||||MA|Middlesex"},
        {"Prefix=K", "Prefix=W", PrefixConflict, "Prefix: W/K", "W||||||"},
        // a record without DXCC is held against the log's entity, else its call's: a differing state is
        // listed and the log keeps its own; a name is written as its code
        {"State=MA", "Prefix=W;State=CT", StateConflict, "State: CT/MA", "W|||||CT|"},
        {"Prefix=?;State=MA", "Prefix=W;State=CT", StateConflict, "State: CT/MA", "W|||||CT|"},
        {"State=Massachusetts", "Prefix=W", 0, "", "W|||||MA|"},
        {"State=Atlantis", "Prefix=W;State=CT", StateError, "Bad State: Atlantis", "W|||||CT|"},
        {"Call=W1AW;State=MA", "State=CT", StateConflict, "State: CT/MA", "|||||CT|"},
        // an error and a conflict: both bits, the error text first
        {"Prefix=W;Zone=41;IOTA=NA-005", "Prefix=W;IOTA=NA-046", ZoneError | IOTAConflict,
         "Bad Zone: 41, IOTA NA-046/NA-005", "W|||NA-046|||"},
    };
    for (const auto& c : cases) {
        LogEntry lotw, entry;
        Fill(lotw, QLatin1String(c.lotw));
        Fill(entry, QLatin1String(c.log));
        int32_t problems = 0;
        Compared values;
        LoTWFieldCheck::FieldsCheck(lotw, entry, problems, values);
        EXPECT_EQ(problems, c.problems) << c.lotw << " / " << c.log;
        EXPECT_EQ(ProblemText(problems, lotw, values), QLatin1String(c.text)) << c.lotw << " / " << c.log;
        EXPECT_EQ(Entry(entry), QLatin1String(c.after)) << c.lotw << " / " << c.log;
    }
}

TEST_F(Fixture, ReceivedDateInTheUsersOrder)
{
    const struct {
        const char* rcvd;
        bool euro;
        const char* expected;
    } cases[] = {{"03/05/24", false, "03/05/24"}, {"03/05/24", true, "05/03/24"}, {"?", false, "06/01/24"},
                 {"", true, "01/06/24"}};
    for (const auto& c : cases) {
        TavoInfo::Current().bEuroDate = c.euro;
        LogEntry lotw, entry;
        lotw.x_qslrcvd = QLatin1String(c.rcvd);
        entry.x_lotw_rcvd = QStringLiteral("01/01/20");
        int32_t problems = 0;
        Compared values;
        LoTWFieldCheck::FieldsCheck(lotw, entry, problems, values);
        EXPECT_EQ(entry.x_lotw_rcvd, QLatin1String(c.expected)) << c.rcvd;
    }
}

TEST_F(Fixture, ProblemWordClassification)
{
    LogEntry lotw;
    lotw.x_qsodate = QStringLiteral("13/45/24");
    const Compared none;
    // A QSO-data problem hides every field text; only the first missing value is ever set.
    EXPECT_EQ(ProblemText(BadDate | ZoneError, lotw, none), "Bad QSO Date: 13/45/24");
    const struct {
        int32_t problems;
        bool notInLog, bad, conflict;
    } cases[] = {
        {NotInLog, true, false, false},           {MissingCall, true, false, false},
        {ZoneError | IOTAConflict, false, true, false}, {PrefixConflict, false, false, true},
        {0, false, false, false},
    };
    for (const auto& c : cases) {
        const Flags f = Classify(c.problems);
        EXPECT_EQ(f.bNotInLog, c.notInLog) << c.problems;
        EXPECT_EQ(f.bBadData, c.bad) << c.problems;
        EXPECT_EQ(f.bConflict, c.conflict) << c.problems;
    }
}

}  // namespace
}  // namespace LoTWTest
