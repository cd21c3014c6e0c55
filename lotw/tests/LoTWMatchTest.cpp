// Finding the log entry a LoTW record confirms: the strict and the relaxed pass.

#include "lotw/LoTWMatch.h"
#include "lotw/tests/LoTWFixture.h"

namespace LoTWTest {
namespace {

class Match : public Fixture {
protected:
    // The call of the entry found for a LoTW record, "none" (not found), "no search" or "failed". The
    // finds of a test share their selection and queries, as the records of one run do.
    QString Find(const QString& call, const QString& time, const QString& mhz, const QString& mode,
                 const QString& date = QStringLiteral("03/05/24"))
    {
        LogEntry entry;
        bool noSearch = false, notFound = false;
        if (MLoTW::LogRecordMatch(call, date, time, mhz, mode, records, entry, false, noSearch, notFound, queries))
            return entry.x_callsign + QLatin1Char('@') + entry.x_qsotime;
        return noSearch ? QStringLiteral("no search") : notFound ? QStringLiteral("none") : QStringLiteral("failed");
    }

    LogRecords records;
    MLoTW::MatchQueries queries;
};

TEST_F(Match, StrictThenRelaxedPass)
{
    Store("K1ABC", "03/05/24", "1202", "14.025", "CW");
    Store("K1ABC/P", "03/05/24", "1405", "14.200", "SSB");
    Store("VE3XY", "03/05/24", "1502", "7.150", "USB");
    Store("DL1AA", "03/05/24", "1605", "21.200", "FM");
    Store("G4BBB", "03/05/24", "1711", "14.070", "CW");
    Store("JA1CC", "03/05/24", "1805", "14.070", "CW");

    const struct {
        const char *call, *time, *mhz, *mode, *found;
    } cases[] = {
        {"K1ABC", "1200", "14.010", "CW", "K1ABC@1202"},      // 2 minutes, exact
        {"K1ABC", "1400", "14.250", "SSB", "K1ABC/P@1405"},   // portable: only the loose pass
        {"K1ABC", "1403", "14.250", "SSB", "K1ABC/P@1405"},   // 2 minutes, but the call differs
        {"P/K1ABC", "1405", "14.200", "SSB", "K1ABC/P@1405"}, // swapped portable form, strict
        {"VE3XY", "1500", "7.150", "SSB", "VE3XY@1502"},      // SSB covers USB
        {"DL1AA", "1600", "21.200", "SSB", "DL1AA@1605"},     // both phone: loose pass
        {"G4BBB", "1700", "14.070", "CW", "none"},            // 11 minutes
        {"JA1CC", "1805", "14.070", "RTTY", "none"},          // data against CW
        {"JA1CC", "1805", "14.070", "XYZZY", "none"},         // one mode unknown to the table
        {"JA1CC", "1805", "99.123", "CW", "no search"},       // no band
        {"<>X", "1202", "14.025", "CW", "none"},              // a file's value is never search syntax
        {"=*", "1202", "14.025", "CW", "none"},
        {"K1ABC", "1202", "14.025", "<>X", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find(c.call, c.time, c.mhz, c.mode), QLatin1String(c.found)) << c.call << " " << c.time;
}

TEST_F(Match, ClosestCandidateWins)
{
    Store("K1ABC", "03/05/24", "1202", "14.025", "CW");
    Store("K1ABC", "03/05/24", "1201", "14.025", "CW");
    EXPECT_EQ(Find("K1ABC", "1200", "14.010", "CW"), "K1ABC@1201");
    // Equally far on both sides: the first the database returns.
    Store("W2XX", "03/05/24", "0959", "14.025", "CW");
    Store("W2XX", "03/05/24", "1001", "14.025", "CW");
    EXPECT_EQ(Find("W2XX", "1000", "14.010", "CW"), "W2XX@0959");
}

TEST_F(Match, SingleCandidateNeedsNoTime)
{
    // Stored with a window key but an unknown time text: a lone strict candidate is still the match.
    const int32_t index = Store("K1ABC", "03/05/24", "1202", "14.025", "CW");
    Db().Execute("UPDATE Tavo SET [Time]=-1 WHERE TavoIndex=?", {index});
    EXPECT_EQ(Find("K1ABC", "1200", "14.010", "CW"), "K1ABC@?");
}

// The records of a run are matched through one prepared search for the nearby entries and one prepared
// seek that loads the found entry: three records prepare each once and run each three times.
TEST_F(Match, TheQueriesOfARunArePreparedOnce)
{
    Store("K1ABC", "03/05/24", "1202", "14.025", "CW");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Find("K1ABC", "1200", "14.010", "CW"), "K1ABC@1202");
    // Each statement the log's connection holds that reads as asked: how many, and how often they ran.
    const auto statements = [this](const char* pattern) {
        const std::unique_ptr<Dao::Reader> held =
            Db().OpenReader("SELECT count(*), sum(run) FROM sqlite_stmt WHERE sql GLOB ?", {QString::fromLatin1(pattern)});
        return held->Next() ? held->Value(0).toString() + '|' + held->Value(1).toString() : QString();
    };
    EXPECT_EQ(statements("SELECT * FROM ?Tavo? WHERE ?When?>=? AND ?When?<=? AND ?Frequency?>=? AND ?Frequency?<=?"),
              QStringLiteral("1|3"));
    EXPECT_EQ(statements("SELECT * FROM ?Tavo? WHERE ?TavoIndex? = ?1 *"), QStringLiteral("1|3"));
}

}  // namespace
}  // namespace LoTWTest
