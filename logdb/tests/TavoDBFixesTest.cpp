// Corrections of stored QSOs at open: aliases, deleted entities, country names, zones, state codes and
// the items that earlier versions kept in the notes; all in one transaction.

#include "logdb/tests/LogDbFixture.h"

#include <sqlite3.h>

using LogDbTest::Fixture;
class LogCorrections : public Fixture {};

namespace {

struct Qso {
    const char* call;
    int date;
    const char* prefix;
    const char* country;
    QVariant zone = QVariant();
    const char* state = "";
    const char* notes = "";
    const char* satelliteName = "";
};

void Insert(Dao::Database& db, const Qso& q)
{
    db.Execute("INSERT INTO Tavo ([Call], [Date], [When], [Prefix], [Country], [Zone], [State], [Notes], "
               "[SatelliteName], [SatelliteMode], [ContestIn]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '')",
               {q.call, q.date, double(q.date) * 100000, q.prefix, q.country, q.zone, q.state, q.notes, q.satelliteName});
}

// Makes the log look as if no correction had ever run on it.
void ForgetCorrections(Dao::Database& db)
{
    db.Execute("DELETE FROM [Values] WHERE XName IN ('PrefixVersion', 'StateUpdated', 'SatelliteUpdated')");
}

const char* const kRowsSql =
    "SELECT Call, Prefix, Country, Zone, State, SatelliteName, SatelliteMode, ContestIn FROM Tavo ORDER BY TavoIndex";

}  // namespace

TEST_F(LogCorrections, CorrectionsBringStoredQsosInLineWithThePrefixFile)
{
    const QString path = NewLog();
    const Qso qsos[] = {
        {"ZK2AA", 19900101, "ZK2", "Niue"},
        {"OK1AB", 19921231, "OK", "Czech Republic"},
        {"OK1CD", 19930105, "OK", "Czechoslovakia"},
        {"OM3EF", 19930105, "OK", "Czechoslovakia"},
        {"R1MVA", 20120216, "R1MV", "Malyj Vysotskij I."},
        {"R1MVB", 20120217, "R1MV", "Malyj Vysotskij I."},
        {"YU1AA", 20040101, "YU", "Serbia"},
        {"YU1BB", 20070101, "YU", ""},
        {"YU6CC", 20070101, "YU", ""},
        {"ST0R", 20110720, "ST0", ""},
        {"H40AA", 20000101, "H40", "Temotu Province", 30},
        {"VE1NF", 20000101, "VE", "Canada", 5, "NF"},
        {"XT2AA", 20000101, "XT", "Upper Volta"},
        {"W1SAT", 20000101, "W", "United States", 5, "", "SAT: AO-51 MODE: FM"},
        {"W1CON", 20000101, "W", "United States", 5, "", "IN: 599 05 SEC: NH"},
        {"W1XS", 20000101, "W", "United States", 5, "", "XSAT: AO-51"},
        {"W1KEEP", 20000101, "W", "United States", 5, "", "SAT: RS-44", "AO-7"},
        {"W1TIN", 20000101, "W", "United States", 5, "", "IN: SEC: NH"},
        {"W1TSA", 20000101, "W", "United States", 5, "", "SAT: MODE: B"},
    };
    for (const Qso& q : qsos)
        Insert(Db(), q);
    ForgetCorrections(Db());
    Close();
    scope.ui.ClearRecords();
    window.Clear();

    ASSERT_TRUE(Open(path)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(Rows(kRowsSql).split(" / "),
              QStringList({
                  "ZK2AA|E6|Niue|||||",  // alias
                  "OK1AB|*OK|Czechoslovakia|||||",  // up to the last day of the deleted entity
                  "OK1CD|OK|Czech Republic|||||",  // after it, the call's present country
                  "OM3EF|OK|Czechoslovakia|||||",  // a country of other letters is left alone
                  "R1MVA|*R1MV|Malyj Vysotskij I.|||||",  // the prefix file's last day, 2012-02-16
                  "R1MVB|R1MV|Malyj Vysotskij I.|||||",
                  "YU1AA|YU|Serbia and Montenegro|||||",
                  "YU1BB|YU|Serbia|||||",
                  "YU6CC|4O|Montenegro|||||",  // Montenegro's prefix from the prefix file, never Niue's E6
                  "ST0R|Z8|South Sudan|34||||",
                  "H40AA|H40|Temotu Province|32||||",
                  "VE1NF|VE|Canada|5|NL|||",  // the province table's code for Newfoundland
                  "XT2AA|XT|Burkina Faso 'Upper Volta'|||||",  // a name with a quote, bound
                  "W1SAT|W|United States|5||AO-51|FM|",
                  "W1CON|W|United States|5||||599 NH",
                  "W1XS|W|United States|5||||",
                  "W1KEEP|W|United States|5||AO-7||",
                  "W1TIN|W|United States|5||||NH",  // a tag's word is no value of the tag before it
                  "W1TSA|W|United States|5|||B|",
              }));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    const Ui::Record box = scope.ui.Records()[0];
    EXPECT_EQ(box.title, "Updated Prefixes");
    EXPECT_EQ(box.style, 0);
    EXPECT_EQ(box.text,
              "Some prefixes used to indentify DXCC countries have been changed.  Your log file has been updated to "
              "reflect these changes.\r\n\r\nNew prefixes marked with a '*' refer to QSOs with deleted countries that "
              "were changed based on the QSO date.\r\n\r\nNew\tOld\r\n\r\n"
              "E6\tZK2\tNiue\r\n*OK\tOK\tCzechoslovakia\r\n*R1MV\tR1MV\tMalyj Vysotskij I.\r\n");
    EXPECT_EQ(Rows("SELECT XName, XValue FROM [Values] WHERE XName IN ('PrefixVersion', 'SatelliteUpdated', "
                   "'StateUpdated') ORDER BY XName"),
              "PrefixVersion|7.00 / SatelliteUpdated|5.29 / StateUpdated|4.49");
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_TRUE(window.Commented("Updating log file...", 0));
    EXPECT_EQ(window.comments.last().text, "");
    EXPECT_FALSE(window.appPointer.last());

    // Once corrected, the log stays as it is: no rule runs again and nothing marks it changed.
    const QString rows = Rows(kRowsSql);
    TavoDB::BackupDoneMark();
    TavoDB::Get().bChangedSinceDXUpdate = false;
    Close();
    scope.ui.ClearRecords();
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Rows(kRowsSql), rows);
    EXPECT_FALSE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(LogCorrections, StoredPrefixVersionFollowsTheLoadedFile)
{
    const QString path = NewLog();
    Insert(Db(), {"ZK2AA", 19900101, "ZK2", "Niue"});
    TavoDB::ValueSet("PrefixVersion", "9.50");  // written by a newer prefix file
    Close();
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Rows("SELECT Prefix FROM Tavo"), "ZK2");  // no alias correction from an older file
    EXPECT_EQ(Rows("SELECT XValue FROM [Values] WHERE XName = 'PrefixVersion'"), "7.00");
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(LogCorrections, AFailingCorrectionLeavesTheLogAsItWas)
{
    // A log whose file refuses the deleted entity's change of country (as a failing disk would).
    const QString path = NewLog();
    Insert(Db(), {"ZK2AA", 19900101, "ZK2", "Niue"});
    Insert(Db(), {"OK1AB", 19921231, "OK", "Czech"});
    ForgetCorrections(Db());
    TavoDB::BackupDoneMark();
    Close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER Refuse BEFORE UPDATE OF Country ON Tavo "
                           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    scope.ui.ClearRecords();
    window.Clear();
    EXPECT_FALSE(Open(path));
    ASSERT_EQ(scope.ui.Records().size(), 1) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(scope.ui.Records()[0].title, "Update Deleted Prefixes");
    EXPECT_EQ(scope.ui.Records()[0].text,
              "Can't update deleted prefixes for log '" + path + "'.\r\n(3000) The database engine failed: disk I/O error.");
    // The alias correction that had succeeded is undone with the rest, and no version is stored.
    EXPECT_EQ(Rows("SELECT Call, Prefix, Country FROM Tavo ORDER BY Call"), "OK1AB|OK|Czech / ZK2AA|ZK2|Niue");
    EXPECT_EQ(Rows("SELECT count(*) FROM [Values] WHERE XName = 'PrefixVersion'"), "0");
    EXPECT_FALSE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_FALSE(window.appPointer.last());
    EXPECT_TRUE(TavoDB::LogClose());
}

// A value a correction copies into a field that cannot hold it (a long word after a tag in the notes of
// an older log, a name longer than an older log's field) is cut to the field: the log opens, the QSOs left
// holding a cut value are counted and said once, and the next open changes nothing.
TEST_F(LogCorrections, AValueTooLongForItsFieldIsCutAndTheLogOpens)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString words60 = letters + letters + letters.left(8);
    const QString notesLog = NewLog();
    const Qso tagged[] = {
        {"W1MOD", 20000101, "W", "United States", 5, "", "MODE: ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"W1SAT", 20000101, "W", "United States", 5, "", "SAT: ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRS"},
        {"W1CON", 20000101, "W", "United States", 5, "",
         "IN: ABCDEFGHIJKLMNOPQRSTUVWXYZABCD SEC: abcdefghijklmnopqrstuvwxyzabcd"},
        {"W1OUT", 20000101, "W", "United States", 5, "", ""},
    };
    for (const Qso& q : tagged)
        Insert(Db(), q);
    Db().Execute("UPDATE Tavo SET [ContestOut] = '', [Notes] = ? WHERE [Call] = 'W1OUT'", {"OUT: " + words60});
    Db().Execute("DELETE FROM [Values] WHERE XName = 'SatelliteUpdated'");

    // A log of an earlier build whose Country field holds 10 characters.
    const QString narrowLog = DataPath("narrow.log");
    {
        auto db = Dao::Database::Create(narrowLog);
        Dao::TableDef tavo;
        tavo.sName = "Tavo";
        for (const char* name : {"Call", "Prefix", "RSTOut", "RSTIn", "QTH", "QSLVia", "Name", "Notes"})
            tavo.fields << Dao::FieldDef::Text(name, 40);
        tavo.fields << Dao::FieldDef::Text("Country", 10) << Dao::FieldDef::Text("Mode", 8)
                    << Dao::FieldDef::Long("Date") << Dao::FieldDef::Double("When") << Dao::FieldDef::Integer("Time")
                    << Dao::FieldDef::Long("Frequency") << Dao::FieldDef::Integer("Mhz") << Dao::FieldDef::Single("Power")
                    << Dao::FieldDef::Integer("Zone") << Dao::FieldDef::Long("QSLSent") << Dao::FieldDef::Long("QSLRcvd");
        db->TableCreate(tavo);
        // Every kind of correction that writes a country: a deleted entity by date and row by row, a
        // country renamed, the rules by date and call (a later rule's name that fits leaves no cut value).
        db->Execute("INSERT INTO Tavo (Call, [Date], Prefix, Country) VALUES ('ZK2AA', 19900101, 'ZK2', 'Niue'), "
                    "('OK1AB', 19921231, 'OK', 'Czech'), ('OK1CD', 19921230, 'OK', 'Czech'), "
                    "('OK1EF', 19930105, 'OK', 'Czech'), ('XT2AA', 20000101, 'XT', 'Volta'), "
                    "('YU1AA', 20040101, 'YU', 'Yugoslavia'), ('YU1BB', 20070101, 'YU', ''), "
                    "('ST0R', 20110720, 'ST0', '')");
    }
    Close();

    const struct {
        QString path;
        const char* rowsSql;
        const char* rows;
        int cut;
    } logs[] = {
        {notesLog, "SELECT Call, SatelliteName, SatelliteMode, ContestOut, ContestIn FROM Tavo ORDER BY TavoIndex",
         "W1MOD||ABCDEFGHIJKLMNOPQRST|| / W1SAT|ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN||| / "
         "W1CON||||ABCDEFGHIJKLMNOPQRSTUVWXYZABCD abcdefghi / "
         "W1OUT|||ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN|",
         4},
        {narrowLog, "SELECT Call, Prefix, Country FROM Tavo ORDER BY Call",
         "OK1AB|*OK|Czechoslov / OK1CD|*OK|Czechoslov / OK1EF|OK|Czech Repu / ST0R|Z8|South Suda / "
         "XT2AA|XT|Burkina Fa / YU1AA|YU|Serbia and / YU1BB|YU|Serbia / ZK2AA|E6|Niue",
         6},
    };
    for (const auto& log : logs) {
        SCOPED_TRACE(qPrintable(log.path));
        scope.ui.ClearRecords();
        ASSERT_TRUE(Open(log.path)) << qPrintable(scope.ui.Texts().join('\n'));
        EXPECT_EQ(Rows(log.rowsSql), log.rows);
        ASSERT_FALSE(scope.ui.Records().isEmpty());
        const Ui::Record box = scope.ui.Records().last();
        EXPECT_EQ(box.title, "Log Update");
        EXPECT_EQ(box.text, "The log '" + log.path + "' was brought up to date: " + QString::number(log.cut) +
                                " entries had values cut to fit their fields.");
        EXPECT_EQ(Rows("SELECT XValue FROM [Values] WHERE XName = 'SatelliteUpdated'"), "5.29");

        // Once brought up to date, the log stays as it is.
        const QString rows = Rows(log.rowsSql);
        TavoDB::BackupDoneMark();
        Close();
        scope.ui.ClearRecords();
        ASSERT_TRUE(Open(log.path));
        EXPECT_EQ(Rows(log.rowsSql), rows);
        EXPECT_FALSE(TavoDB::Get().bChangedSinceBackup);
        EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
        Close();
    }
}

TEST_F(LogCorrections, BusyStateShowsItsTextOnce)
{
    TavoDB::UpdateBusySet(true);
    TavoDB::UpdateBusySet(true);
    TavoDB::UpdateBusySet(false);
    ASSERT_EQ(window.comments.size(), 1);
    EXPECT_EQ(window.comments[0].text, "Updating log file...");
    EXPECT_EQ(window.appPointer, QList<bool>({true, false}));
    EXPECT_FALSE(TavoDB::Get().bUpdateBusy);
}

// Another copy of the program writes to a shared log: an open with nothing to correct only reads and
// succeeds at once; one with a correction due reports the log in use, and corrects it once it is free.
TEST_F(LogCorrections, SharedOpenTakesTheWriteLockOnlyForADueCorrection)
{
    const QString path = NewLog();
    Insert(Db(), {"VE1NF", 20000101, "VE", "Canada", 5, "NF"});
    Close();
    auto other = Dao::Database::Open(path, false, false);
    const auto openShared = [&] {
        Tavo::Get().sCurrentLogPath = path;
        return TavoDB::LogOpen(path, false, false);
    };

    other->BeginTrans();  // holds the write lock
    other->Execute("UPDATE Tavo SET [Name] = 'Other copy'");
    scope.ui.ClearRecords();
    EXPECT_TRUE(openShared()) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(Rows("SELECT Call, State FROM Tavo"), "VE1NF|NF");
    Close();
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
    other->CommitTrans();

    ASSERT_TRUE(openShared());
    ForgetCorrections(Db());  // the state code correction is due again
    Close();
    other->BeginTrans();
    other->Execute("UPDATE Tavo SET [Name] = 'Other copy again'");
    scope.ui.ClearRecords();
    EXPECT_FALSE(openShared());
    TavoDB::LogClose();
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Open Old Log");
    EXPECT_EQ(scope.ui.Records()[0].text,
              "Can't open log '" + path + "'\r\n\r\nThe log is in use by another program or another copy of Tavo.");
    other->CommitTrans();

    scope.ui.ClearRecords();
    ASSERT_TRUE(openShared()) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(Rows("SELECT Call, State, Name FROM Tavo"), "VE1NF|NL|Other copy again");
    Close();
}
