// The QSO record through the selection class: save, load, change and delete every field; selections,
// moves, bookmarks, finds, seeks; the QSO list of a call and the session's temporary tables.

#include "logdb/tests/QsoFixture.h"

#include "core/StationInfo.h"
#include "logdb/TavoRecordHelpers.h"
#include "refdata/MPrefixes.h"

#include <QFile>
#include <functional>

using LogDbTest::QsoFixture;

namespace {

// Fixture for the record tests: each test starts on a fresh log with no QSO in it, so counts,
// positions and keys can be compared with fixed numbers. Full gives a record that touches the four
// joined tables, Texts flattens a record for one comparison, and LoadAt reads a record back
// through a selection.
class Records : public QsoFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because NewLog works with what the fixture has
        // prepared.
        QsoFixture::SetUp();
        NewLog();
    }

    // A QSO with every field set.
    static LogEntry Full()
    {
        // The frequency is typed with a decimal comma and a trailing zero on purpose. It is stored
        // as 14195 kHz and comes back as "14.195", so a record loaded again differs from this one
        // in that text.
        LogEntry e = Qso("XX1XX", "01/15/24", "0930", "14,1950", "CW");
        e.x_qsotime_off = "0945";
        e.x_rstin = "579";
        e.x_rstout = "599";
        e.x_prefix = "W";
        e.x_country = "United States";
        e.x_power = "1.5";
        e.x_satellite_name = "AO-7";
        e.x_satellite_mode = "A";
        e.x_zone = "05";
        e.x_qslvia = "O'Brien";
        e.x_qslsent = "01/20/24";
        // A question mark is a value of its own, stored as -1, while an empty text is stored as
        // -2. Having both kinds in one record shows that they are not mixed up on the way to the
        // file and back.
        e.x_qslrcvd = "?";
        e.x_lotw_sent = "02/01/24";
        e.x_lotw_rcvd = "02/02/24";
        // Two-digit years fall into two centuries here: 99 is stored as 1999, while the 24 of the
        // QSO date becomes 2024.
        e.x_eqsl_sent = "12/31/99";
        e.x_eqsl_rcvd = "03/03/03";
        e.x_qth = "Boston, MA";
        e.x_name = "Ann";
        // The apostrophe would end a text literal if the value were pasted into a statement, so
        // this note survives a round trip only when it is passed or quoted as data.
        e.x_notes = "x' OR 1=1 --";
        e.x_grid = "FN42ab";
        e.x_iota = "na-001";
        e.x_county = "Suffolk";
        e.x_state = "MA";
        e.x_contest_out = "599 05";
        e.x_contest_in = "599 14";
        // Gives each award date its own digits, so that swapped columns show up: number 1 is
        // 01/11/01 (stored as 20010111) and number 9 is 09/19/09 (stored as 20090919). Number 3
        // stays empty to get the -2 marker between filled neighbours.
        for (int i = 1; i <= 9; ++i)
            e.x_award(i, i == 3 ? QString() : QStringLiteral("0%1/1%1/0%1").arg(i));
        for (int i = 1; i <= 5; ++i)
            e.x_address(i, i == 4 ? QString() : QStringLiteral("Line %1 'quoted'").arg(i));
        StationInfo& s = e.x_oStationInfo;
        s.sMyCallsign = "XX9XX";
        s.sMyOperator = "XX8XX";
        s.sMyLatitude = "42 21.50 N";
        s.sMyLongitude = "71 03.00 W";
        s.sMyIOTA = "na-046";
        s.sMyGrid = "FN42";
        s.sMyCQZone = "05";
        s.sMyITUZone = "08";
        s.sMyCity = "Boston";
        s.sMyState = "MA";
        s.sMyCounty = "Suffolk";
        s.sMyPrefix = "W";
        s.sMyCountry = "United States";
        return e;
    }

    // Every text of a record, for comparing two records at once.
    static QStringList Texts(const LogEntry& e)
    {
        // The keys x_index and x_info_index and the x_old copies are left out, because a record
        // not yet saved has no matching values for them; tests check those apart. A text field
        // added to LogEntry has to be added here too, or the comparisons will pass over it.
        QStringList t{e.x_qsodate,   e.x_qsotime,     e.x_qsotime_off,    e.x_callsign,         e.x_frequency,
                      e.x_rstin,     e.x_rstout,      e.x_prefix,         e.x_country,          e.x_power,
                      e.x_mode,      e.x_satellite_name, e.x_satellite_mode, e.x_zone,          e.x_qslvia,
                      e.x_qslsent,   e.x_qslrcvd,     e.x_lotw_sent,      e.x_lotw_rcvd,        e.x_eqsl_sent,
                      e.x_eqsl_rcvd, e.x_qth,         e.x_name,           e.x_notes,            e.x_grid,
                      e.x_iota,      e.x_county,      e.x_state,          e.x_contest_out,      e.x_contest_in};
        for (int i = 1; i <= 9; ++i)
            t << e.x_award(i);
        for (int i = 1; i <= 5; ++i)
            t << e.x_address(i);
        for (const StationInfo* s : {&e.x_oStationInfo}) {
            // kValues is a list of member pointers, so the station's texts follow in the order of
            // that list and a field added there is compared without a change here.
            for (QString StationInfo::*f : StationInfo::kValues)
                t << s->*f;
        }
        return t;
    }

    // The brackets let a table name that is also an SQL keyword through. The name is put into the
    // statement as it stands, so it has to come from the test itself.
    int Count(const QString& table) { return Rows("SELECT count(*) FROM [" + table + "]").toInt(); }

    // Loads a QSO by its position through a dynaset of the four-table join.
    LogEntry LoadAt(LogRecords& rs, int position)
    {
        // EXPECT is used because the ASSERT macros of GoogleTest can only stand in functions
        // returning void. After a failed load the test therefore goes on with whatever the record
        // holds, and the message boxes shown so far are printed with the failure.
        LogEntry e;
        EXPECT_TRUE(rs.EntryLoadByPosition(position, e)) << qPrintable(scope.ui.Texts().join('\n'));
        return e;
    }
};

// Checks the round trip in two halves: first the raw columns, read with plain SQL, then the texts
// that the selection class makes of them. An error that save and load made in the same way would
// cancel out in the second half and is caught by the first.
TEST_F(Records, EveryFieldRoundTripsThroughSaveAndLoad)
{
    const LogEntry saved = Full();
    const int32_t key = Save(saved);
    EXPECT_EQ(TavoDB::Get().oLogRecords->lRecordMax, 1);
    EXPECT_EQ(TavoDB::Get().lFirstSavedIndex, key);
    // Traces the stored forms: "0930" becomes the number 930, "14,1950" becomes 14195 kHz with 14
    // beside it in Mhz, zone "05" becomes 5, and the "?" of the received card becomes -1. The IOTA
    // text keeps the letter case it was typed in.
    EXPECT_EQ(Rows("SELECT [Date], [Time], Frequency, Mhz, Power, Zone, QSLRcvd, EQSLSent, IOTA FROM Tavo"),
              "20240115|930|14195|14|1.5|5|-1|19991231|na-001");
    // The empty third date is stored as -2 and not as Null, because the row exists once another
    // date of the QSO is filled.
    EXPECT_EQ(Rows("SELECT ADate1, ADate3, ADate9 FROM Awards"), "20010111|-2|20090919");
    EXPECT_EQ(Rows("SELECT Address3, Address4 FROM Address"), "Line 3 'quoted'|");
    EXPECT_EQ(Rows("SELECT MyCall, MyCQZone, MyITUZone, MyCountry FROM StationInfo"), "XX9XX|5|8|United States");

    LogEntry expected = saved;
    expected.x_frequency = "14.195";
    expected.x_iota = "NA-001";  // the QSO's IOTA loads upper-cased, the station's as stored
    // The same QSO is read in table, snapshot and dynaset mode, since all three have to give the
    // same texts whatever way they reach the companion tables.
    for (int selector : {int(LogRecords::SelectTable), int(LogRecords::SelectSnapshot), int(LogRecords::SelectDynaset)}) {
        LogRecords rs;
        ASSERT_TRUE(rs.SelectRecordsAll(&Db(), selector));
        const LogEntry loaded = LoadAt(rs, 1);
        EXPECT_EQ(Texts(loaded), Texts(expected)) << "selector " << selector;
        EXPECT_EQ(loaded.x_index, key);
        EXPECT_GT(loaded.x_info_index, 0);
        // A load fills the x_old copies together with the values. They are equal until the caller
        // edits the record, which makes them the base for telling what was changed.
        EXPECT_TRUE(loaded.x_oOldStationInfo.IsEqual(loaded.x_oStationInfo));
        for (int i = 1; i <= 9; ++i)
            EXPECT_EQ(loaded.x_oldaward(i), loaded.x_award(i));
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(loaded.x_oldaddress(i), loaded.x_address(i));
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
}

TEST_F(Records, StoredEncodingsOfMarkersAndNumbers)
{
    // First of four records that pair the "?" and empty markers with different fields: here date,
    // frequency and zone are unknown and the time is empty. The power "100W" is stored as the
    // number 100, without its unit.
    LogEntry e = Qso("XX1XX", "?", "", "?", "SSB");
    e.x_power = "100W";
    e.x_zone = "?";
    Save(e);
    e = Qso("XX2XX", "", "?", "", "SSB");
    e.x_power = "";
    Save(e);
    // The option decides how the typed date is read when the QSO is saved. With it on, "15/01/24"
    // means 15 January and is stored as 20240115, the same number the month-first form gives.
    TavoInfo::Current().bEuroDate = true;
    e = Qso("XX3XX", "15/01/24", "2359", "7.0255", "SSB");
    e.x_power = "?";
    Save(e);
    // Above 16 MHz a single-precision kHz value would be off by one.
    e = Qso("XX4XX", "15/01/24", "2359", "24048.123", "SSB");
    e.x_power = "?";
    Save(e);
    // An empty frequency is stored as 0 and not as -2, unlike the other empty fields. 7.0255 MHz
    // is 7025.5 kHz and rounds up to 7026. 24048.123 MHz gives 24048123 kHz, which is beyond
    // 16777216, the point up to which a single-precision number can hold every whole number.
    EXPECT_EQ(Rows("SELECT [Date], [Time], Frequency, Mhz, Power, Zone FROM Tavo ORDER BY TavoIndex"),
              "-1|-2|-1|-1|100|-1 / -2|-1|0|0|-2|-2 / 20240115|2359|7026|7|-1|-2 / 20240115|2359|24048123|24048|-1|-2");

    LogRecords rs;
    ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectTable));
    // The load cannot give back what the save dropped: "100W" returns as "100". The markers do
    // return as typed, -1 as "?" and -2 as an empty text.
    LogEntry loaded = LoadAt(rs, 1);
    EXPECT_EQ(QStringList({loaded.x_qsodate, loaded.x_qsotime, loaded.x_frequency, loaded.x_power, loaded.x_zone}),
              QStringList({"?", "", "?", "100", "?"}));
    loaded = LoadAt(rs, 3);
    EXPECT_EQ(loaded.x_qsodate, "15/01/24");  // day first while the option is on
    EXPECT_EQ(loaded.x_frequency, "7.026");
    // Two QSOs saved one after the other with equal date and time keep their order in When; one of that
    // minute saved in a later run of the program goes after them, with a key of its own.
    TavoInfo::Current().bEuroDate = false;
    // Forgets the keys handed out so far in this process, as a new start of the program would, so
    // the next key has to come from what the log holds.
    MTime::UniqueTimeKeyReset();
    Save(Qso("XX4XX", "01/15/24", "1200", "14", "CW"));
    Save(Qso("XX5XX", "01/15/24", "1200", "14", "CW"));
    MTime::UniqueTimeKeyReset();
    Save(Qso("XX6XX", "01/15/24", "1200", "14", "CW"));
    // When is the date followed by five digits of time, so 20240115 at 1200 gives 2024011501200,
    // and QSOs of one minute are told apart by thousandths. A double of that size moves in steps
    // of about 0.00024, so one thousandth reads back as roughly 0.98 after the multiplication;
    // round makes it 1.
    EXPECT_EQ(Rows("SELECT round(([When] - 2024011501200) * 1000) FROM Tavo WHERE [Date] = 20240115 AND [Time] = 1200 "
                   "ORDER BY TavoIndex"),
              "0 / 1 / 2");
    // Every save asked for its minute's highest key through one statement, prepared once and kept.
    std::unique_ptr<Dao::Reader> statements = Db().OpenReader(
        "SELECT count(*), sum(run) FROM sqlite_stmt WHERE instr(sql, 'max([When])') > 0 AND instr(sql, 'sqlite_stmt') = 0");
    // sqlite_stmt is SQLite's list of the statements prepared on this connection, with the number
    // of runs of each. The second condition of the query keeps the query itself out of the result.
    ASSERT_TRUE(statements->Next());
    // One statement and seven runs: four saves in the first half of the test and three in the
    // second. A save that prepared its own statement would raise the first number.
    EXPECT_EQ(statements->Value(0).toString() + '|' + statements->Value(1).toString(), "1|7");
}

// Two copies of the program change one QSO of a shared log, each through the record it loaded: the later
// save keeps what the earlier one wrote to values it left alone, in the QSO row and its award, address
// and own-station rows; a value both changed is the operator's to choose, and Cancel saves nothing.
TEST_F(Records, TwoCopiesChangingOneQsoKeepBothChangesOrAsk)
{
    Save(Full());
    // The log is closed and reopened shared, so that a second connection can open the same file
    // beside the first and play the other copy of the program.
    Close();
    const QString path = DataPath("test.log");
    ASSERT_TRUE(TavoDB::LogOpen(path, false, false));  // shared
    std::unique_ptr<Dao::Database> second = Dao::Database::Open(path, false, false);
    LogRecords mine, theirs;
    ASSERT_TRUE(mine.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
    ASSERT_TRUE(theirs.SelectRecordsAll(second.get(), LogRecords::SelectDynaset));
    // The station is reached through the InfoIndex the QSO holds now. A change of the station may
    // point the QSO at another row, and this join follows it.
    const QString stored = "SELECT Name, Notes, Address2, ADate1, MyGrid, MyCall FROM ((Tavo JOIN Awards ON "
                           "Tavo.TavoIndex = Awards.TavoIndex) JOIN Address ON Tavo.TavoIndex = Address.TavoIndex) "
                           "JOIN StationInfo ON Tavo.InfoIndex = StationInfo.InfoIndex";

    // Both records are loaded before either is saved. That order makes the overlap: b still holds
    // the old notes, address line and grid when it is saved after a.
    LogEntry a = LoadAt(theirs, 1);
    LogEntry b = LoadAt(mine, 1);
    a.x_notes = "Their notes";
    a.x_address(2, "Their line");
    a.x_oStationInfo.sMyGrid = "FN31";
    ASSERT_TRUE(theirs.EntrySave(a, LogRecords::SaveCurrent));
    b.x_name = "Bob";
    b.x_award(1, "05/05/05");
    // No value was changed on both sides, so this save has to go through without a question.
    // Writing back the whole of b would undo the three changes made through the other connection.
    ASSERT_TRUE(mine.EntrySave(b, LogRecords::SaveCurrent)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(Rows(stored), "Bob|Their notes|Their line|20050505|FN31|XX9XX");

    // The answer settles only the field in dispute. Notes was changed on one side alone, so it is
    // saved with Yes and also with No; Cancel drops the whole save, Notes included.
    const struct {
        Ui::Answer::Kind answer;
        bool saved;
        const char* row;
    } cases[] = {
        {Ui::Answer::Yes, true, "Mine|Also mine"},
        {Ui::Answer::No, true, "Theirs|Also mine"},
        {Ui::Answer::Cancel, false, "Theirs|Their notes"},
    };
    for (const auto& c : cases) {
        // Puts the row back to a common state before both sides load it again, so each answer is
        // tried on the same conflict.
        Db().Execute("UPDATE Tavo SET Name = 'Bob', Notes = 'Their notes'");
        a = LoadAt(theirs, 1);
        b = LoadAt(mine, 1);
        a.x_name = "Theirs";
        ASSERT_TRUE(theirs.EntrySave(a, LogRecords::SaveCurrent));
        b.x_name = "Mine";
        b.x_notes = "Also mine";
        scope.ui.ClearRecords();
        // The answer has to be queued before the save, because the save asks while it runs and
        // takes the queued reply.
        scope.ui.Push({c.answer, {}});
        EXPECT_EQ(mine.EntrySave(b, LogRecords::SaveCurrent), c.saved) << c.answer;
        ASSERT_EQ(scope.ui.Records().size(), 1) << qPrintable(scope.ui.Texts().join('\n'));
        const Ui::Record& box = scope.ui.Records()[0];
        EXPECT_EQ(box.title, "Save Entry");
        EXPECT_EQ(box.style, Ui::YesNoCancel | Ui::Question);
        EXPECT_EQ(box.text, "Another copy of Tavo changed the Name of this QSO (XX1XX 01/15/24 0930) after you read "
                            "it.\r\n\r\nYours: \"Mine\"\r\nIn the log now: \"Theirs\"\r\n\r\nKeep yours? Yes keeps "
                            "yours, No keeps the one in the log, Cancel saves nothing.");
        EXPECT_EQ(Rows("SELECT Name, Notes FROM Tavo"), c.row) << c.answer;
        // The question comes up in the course of a save; whichever way it is answered, no
        // transaction may stay open behind it.
        EXPECT_EQ(Db().TransactionLevel(), 0);
    }
    second.reset();
}

// Changes a QSO in its four tables at once and checks that the edit moves neither the count nor
// the position, and that companion rows are updated, added or shared as the values require.
TEST_F(Records, ChangingAQsoWritesOnlyWhatChanged)
{
    const int32_t key = Save(Full());
    LogEntry other = Qso("XX2XX", "01/16/24", "1000", "7", "SSB");
    // This second QSO brings a station row with nothing but a callsign in it. The first QSO is
    // switched to that very row further down.
    other.x_oStationInfo.sMyCallsign = "XX7XX";
    Save(other);
    const int otherInfo = Rows("SELECT InfoIndex FROM Tavo WHERE Call = 'XX2XX'").toInt();

    // The shared pointer in TavoDB owns the selection and the reference only borrows it, so the
    // reference is good as long as oMainSelection is not replaced. The selection is registered
    // there before it is filled as the main one.
    LogRecords& main = *(TavoDB::Get().oMainSelection = std::make_shared<LogRecords>());
    ASSERT_TRUE(main.SelectRecordsAll(&Db(), LogRecords::SelectMain));
    LogEntry e = LoadAt(main, 1);
    ASSERT_EQ(e.x_index, key);
    e.x_name = "Bob";
    e.x_award(3, "04/04/04");
    e.x_address(4, "New line");
    // The whole station is cleared before the call is set. With Full's grid, zones or city left in
    // place the station would not match the row that holds only a callsign, and a third row would
    // be added.
    e.x_oStationInfo.Reset();
    e.x_oStationInfo.sMyCallsign = "xx7xx";  // the other QSO's station, in another letter case
    ASSERT_TRUE(main.EntrySave(e, LogRecords::SaveCurrent));
    EXPECT_EQ(main.lRecordMax, 2);
    EXPECT_EQ(main.lRecordCurrent, 1);
    EXPECT_EQ(Rows("SELECT Name, InfoIndex FROM Tavo WHERE TavoIndex = " + QString::number(key)),
              "Bob|" + QString::number(otherInfo));
    EXPECT_EQ(Rows("SELECT ADate3, Address4 FROM Awards, Address WHERE Awards.TavoIndex = Address.TavoIndex AND "
                   "Awards.TavoIndex = " + QString::number(key)),
              "20040404|New line");
    // Still two rows: the changed QSO reuses the other one's station, and the row it pointed at
    // before stays in the table though no QSO refers to it now.
    EXPECT_EQ(Count("StationInfo"), 2);

    // A QSO without award and address rows gets them when it is saved with dates and lines.
    LogEntry second = LoadAt(main, 2);
    second.x_award(1, "05/05/05");
    second.x_address(1, "First");
    ASSERT_TRUE(main.EntrySave(second, LogRecords::SaveCurrent));
    EXPECT_EQ(Rows("SELECT ADate1 FROM Awards WHERE TavoIndex = (SELECT TavoIndex FROM Tavo WHERE Call = 'XX2XX')"),
              "20050505");
    EXPECT_EQ(Rows("SELECT Address1 FROM Address WHERE TavoIndex = (SELECT TavoIndex FROM Tavo WHERE Call = 'XX2XX')"),
              "First");

    // Cleared dates keep the row with -2; a record reset and refilled writes its dates again.
    LogRecords table;
    ASSERT_TRUE(table.SelectRecordsAll(&Db(), LogRecords::SelectTable));
    LogEntry t = LoadAt(table, 2);
    for (int i = 1; i <= 9; ++i)
        t.x_award(i, QString());
    ASSERT_TRUE(table.EntrySave(t, LogRecords::SaveCurrent));
    // By now both QSOs have an award row, so it does not matter which of them table mode puts
    // second: clearing the dates has to update the row and not remove it.
    EXPECT_EQ(Rows("SELECT ADate1, ADate9 FROM Awards WHERE TavoIndex = " + QString::number(t.x_index)), "-2|-2");
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
}

TEST_F(Records, OwnStationRowsAreMatchedFieldByField)
{
    // Saves one QSO with the given station and returns the number of the station row it was tied
    // to. The QSO just saved is the one with the highest TavoIndex. Equal results mean that a row
    // was reused, different ones that another row was taken.
    auto stationOf = [&](const QString& call, const QString& cq, const QString& city) {
        LogEntry e = Qso("XX1XX", "01/15/24", "1200", "14", "CW");
        e.x_oStationInfo.sMyCallsign = call;
        e.x_oStationInfo.sMyCQZone = cq;
        e.x_oStationInfo.sMyCity = city;
        Save(e);
        return Rows("SELECT InfoIndex FROM Tavo WHERE TavoIndex = (SELECT max(TavoIndex) FROM Tavo)").toInt();
    };
    const int first = stationOf("XX9XX", "5", "O'Brien's Town");
    // Letter case is ignored in the texts, and the zone is compared as a number, so "05" and "5"
    // are the same zone.
    EXPECT_EQ(stationOf("xx9xx", "05", "o'brien's town"), first);
    EXPECT_NE(stationOf("XX9*", "5", "O'Brien's Town"), first);   // a pattern is plain text
    EXPECT_NE(stationOf("=XX9XX", "5", "O'Brien's Town"), first);  // an operator too
    // An empty zone is stored as -2 and does not stand for "whatever zone"; a station without a
    // zone is another station than one in zone 5. The "?" tried next is -1 and makes yet another.
    EXPECT_NE(stationOf("XX9XX", "", "O'Brien's Town"), first);
    const int unknownZone = stationOf("XX9XX", "?", "O'Brien's Town");
    EXPECT_EQ(stationOf("XX9XX", "?", "O'Brien's Town"), unknownZone);
    EXPECT_EQ(Rows("SELECT MyCQZone FROM StationInfo WHERE InfoIndex = " + QString::number(unknownZone)), "-1");
    EXPECT_EQ(Rows("SELECT MyCQZone FROM StationInfo WHERE MyCall = 'XX9XX' AND MyCQZone < 0 AND MyCQZone <> -1"),
              "-2");
    // Five rows from seven saves: the first station, the two calls with signs in them, the empty
    // zone and the unknown zone. The two repeats added nothing.
    EXPECT_EQ(Count("StationInfo"), 5);
    // A row rewritten since it was matched (a profile edited, say) no longer holds the station.
    EXPECT_EQ(stationOf("XX9XX", "?", "O'Brien's Town"), unknownZone);
    // The row is changed by plain SQL, behind the back of the matching. A row number remembered
    // from the save just before would still look right, so the next save has to compare with what
    // the row holds now.
    Db().Execute("UPDATE StationInfo SET MyCity = 'Elsewhere' WHERE InfoIndex = ?", {unknownZone});
    EXPECT_NE(stationOf("XX9XX", "?", "O'Brien's Town"), unknownZone);
    // Removes the row that the changed city caused and then restores the city, so the loads below
    // meet the stations as they were matched.
    Db().Execute("DELETE FROM StationInfo WHERE InfoIndex > ?", {unknownZone});
    Db().Execute("UPDATE StationInfo SET MyCity = 'O''Brien''s Town' WHERE InfoIndex = ?", {unknownZone});

    LogRecords rs;
    ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
    // The QSOs share one minute and stay in the order they were saved, so position 5 is the
    // station with the empty zone and position 6 the first one with "?". On loading, -2 and -1
    // turn back into those two texts.
    EXPECT_EQ(LoadAt(rs, 6).x_oStationInfo.sMyCQZone, "?");
    EXPECT_EQ(LoadAt(rs, 5).x_oStationInfo.sMyCQZone, "");

    // An empty station stores InfoIndex 0 and loads empty.
    Save(Qso("XX2XX", "01/15/24", "1300", "14", "CW"));
    EXPECT_EQ(Rows("SELECT InfoIndex FROM Tavo WHERE Call = 'XX2XX'"), "0");
}

TEST_F(Records, TextComparesWithoutCaseForEveryLetter)
{
    // Saves a QSO with a name to search for and a station city to match, and returns the station
    // row it got. The call is the same throughout, so the city alone decides whether a row is
    // shared.
    auto save = [&](const QString& name, const QString& city) {
        LogEntry e = Qso("XX1XX", "01/15/24", "1200", "14", "CW");
        e.x_name = name;
        e.x_oStationInfo.sMyCallsign = "XX9XX";
        e.x_oStationInfo.sMyCity = city;
        Save(e);
        return Rows("SELECT InfoIndex FROM Tavo WHERE TavoIndex = (SELECT max(TavoIndex) FROM Tavo)").toInt();
    };
    // A station city that differs only in the case of a letter beyond A to Z is the same station.
    const int first = save("Jörg MÜLLER", "Örebro");
    // SQLite's built-in NOCASE folds only the letters A to Z and would take the two spellings for
    // different cities. The comparison used here has to fold letters such as Ö as well, or the
    // table would gain a row for each spelling.
    EXPECT_EQ(save("jörg müller", "öREBRO"), first);
    EXPECT_EQ(save("Иван ПЕТРОВ", "ÖREBRO"), first);
    EXPECT_EQ(Count("StationInfo"), 1);

    // A search by example finds a name whatever the case of its letters.
    LogRecords rs;
    LogEntry keys;
    // Only the name is filled in. The fields left empty set no condition, so the search runs over
    // the name alone and finds both spellings of the first operator.
    keys.x_name = "JÖRG Müller";
    ASSERT_TRUE(rs.SelectRecordsByKeys(&Db(), keys, LogRecords::SelectSnapshot));
    EXPECT_EQ(rs.lRecordMax, 2);
    keys.x_name = "иван петров";
    ASSERT_TRUE(rs.SelectRecordsByKeys(&Db(), keys, LogRecords::SelectSnapshot));
    EXPECT_EQ(rs.lRecordMax, 1);
    // The tilde searches for a part of the text: "ÜLL" is found within "MÜLLER" and, with the case
    // folded, within "müller".
    keys.x_name = "~ÜLL";
    ASSERT_TRUE(rs.SelectRecordsByKeys(&Db(), keys, LogRecords::SelectSnapshot));
    EXPECT_EQ(rs.lRecordMax, 2);
}

TEST_F(Records, AFailedSaveStoresNothing)
{
    Save(Full());
    // The four counts are taken together, so that a row left behind by a failed save shows up
    // whichever table it landed in.
    const QString before = Rows("SELECT (SELECT count(*) FROM Tavo), (SELECT count(*) FROM Awards), "
                                "(SELECT count(*) FROM Address), (SELECT count(*) FROM StationInfo)");
    LogRecords& all = *TavoDB::Get().oLogRecords;

    LogEntry longAddress = Full();
    // An address line of 101 characters is refused. The station call is new as well, so a station
    // row stored along the way would raise the count compared below; the failed save has to take
    // that back too.
    longAddress.x_address(5, QString(101, 'x'));
    longAddress.x_oStationInfo.sMyCallsign = "XX6XX";
    EXPECT_FALSE(all.EntrySave(longAddress, LogRecords::SaveNew));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Save Entry");
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't write log entry address info.\r\n(3163)"));

    LogEntry longStation = Full();
    // The same 16-character call is tried in the station and, further down, in the QSO itself. The
    // text of the box names the part that was refused, which tells the three failures apart.
    longStation.x_oStationInfo.sMyCallsign = QString(16, 'X');
    EXPECT_FALSE(all.EntrySave(longStation, LogRecords::SaveNew));
    EXPECT_TRUE(scope.ui.Records().last().text.startsWith("Can't write log entry station info."));

    LogEntry longCall = Full();
    longCall.x_callsign = QString(16, 'X');
    EXPECT_FALSE(all.EntrySave(longCall, LogRecords::SaveNew));
    EXPECT_TRUE(scope.ui.Records().last().text.startsWith("Can't write log entry Tavo info."));

    EXPECT_EQ(Rows("SELECT (SELECT count(*) FROM Tavo), (SELECT count(*) FROM Awards), "
                   "(SELECT count(*) FROM Address), (SELECT count(*) FROM StationInfo)"),
              before);
    // The selection's own count has to stay in step with the table: a count raised before the
    // failure would report a QSO that was not stored.
    EXPECT_EQ(all.lRecordMax, 1);
    EXPECT_EQ(Db().TransactionLevel(), 0);

    // The failed saves leave nothing pending: the next save stores exactly its own QSO.
    scope.ui.ClearRecords();
    Save(Qso("XX2XX", "01/16/24", "1000", "7", "SSB"));
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo"), "2");
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // A snapshot cannot be written.
    LogRecords snapshot;
    ASSERT_TRUE(snapshot.SelectRecordsAll(&Db(), LogRecords::SelectSnapshot));
    LogEntry e = LoadAt(snapshot, 1);
    e.x_name = "Changed";
    EXPECT_FALSE(snapshot.EntrySave(e, LogRecords::SaveCurrent));
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE Name = 'Changed'"), "0");
}

// A log deleted or renamed while it is open, exclusive or shared: the next QSO is not stored, and the box
// says the file is gone or was moved rather than that it is read-only.
TEST_F(Records, ASaveIntoALogFileGoneSaysSo)
{
    // Crosses both ways of opening with both ways of losing the file.
    const struct {
        bool exclusive;
        bool renamed;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        Close();
        // Each case gets a file of its own, such as gone10.log for exclusive and deleted, so a
        // file left by one case cannot be met by another.
        const QString path = DataPath(QStringLiteral("gone%1%2.log").arg(c.exclusive).arg(c.renamed));
        ASSERT_TRUE(TavoDB::LogCreate(path));
        Tavo::Get().sCurrentLogPath = path;
        ASSERT_TRUE(TavoDB::LogOpen(path, c.exclusive, false));
        Save(Qso("XX1XX", "01/15/24", "1200", "14", "CW"));
        // On Unix systems an open file stays usable after its name is removed or changed, so a
        // write could succeed into a file that is no longer at its path. The save has to notice
        // the loss itself and not wait for a write error.
        ASSERT_TRUE(c.renamed ? QFile::rename(path, path + ".moved") : QFile::remove(path));
        scope.ui.ClearRecords();
        EXPECT_FALSE(TavoDB::Get().oLogRecords->EntrySave(Qso("XX2XX", "01/15/24", "1201", "14", "CW"),
                                                          LogRecords::SaveNew));
        ASSERT_FALSE(scope.ui.Records().isEmpty()) << c.exclusive << c.renamed;
        EXPECT_EQ(scope.ui.Records()[0].title, "Save Entry");
        EXPECT_EQ(scope.ui.Records()[0].text,
                  "Can't write log entry.\r\n(3024) The file '" + path + "' was deleted or moved while it was open.")
            << c.exclusive << c.renamed;
        if (c.renamed) {
            Close();
            ASSERT_TRUE(Open(path + ".moved"));
            EXPECT_EQ(Rows("SELECT Call FROM Tavo"), "XX1XX");  // nothing went where no one would find it
        }
    }
}

TEST_F(Records, MainSelectionFollowsTheWindowAndMoves)
{
    // The dates run against the calls: XX1XX gets 01/05/24 and XX5XX gets 01/01/24. Sorted by time
    // the calls therefore come as 5, 4, 3, 2, 1, which differs from the order of saving.
    for (int i = 1; i <= 5; ++i)
        Save(Qso(QStringLiteral("XX%1XX").arg(i), QStringLiteral("01/0%1/24").arg(6 - i), "1200", "14", "CW"));
    LogRecords& main = *(TavoDB::Get().oMainSelection = std::make_shared<LogRecords>());
    // Drops what the saves told the window, so that the lists compared below hold the calls of
    // this one selection. They are compared whole, and a second call of the same kind would fail
    // the test.
    window.Clear();
    ASSERT_TRUE(main.SelectRecordsAll(&Db(), LogRecords::SelectMain));
    EXPECT_EQ(main.lRecordMax, 5);
    EXPECT_EQ(main.lRecordCurrent, 1);
    EXPECT_EQ(LogEntry::Main().x_callsign, "XX5XX");  // sorted by time
    EXPECT_EQ(window.modes, QList<int>{3});
    EXPECT_EQ(window.scrollSetups, QList<int32_t>{5});
    EXPECT_EQ(window.scrolls, QList<int32_t>{1});
    EXPECT_TRUE(window.Commented("Searching...", 0));
    EXPECT_EQ(window.pointers, (QList<int>{11, 0}));

    LogEntry e;
    ASSERT_TRUE(main.EntryLoadNext(e));
    EXPECT_EQ(e.x_callsign, "XX4XX");
    QString mark;
    ASSERT_TRUE(main.BookmarkGet(mark));
    EXPECT_FALSE(mark.isEmpty());
    // A position beyond the end is taken as the last record, here 5, and further down position 0
    // is taken as the first. Neither is an error.
    ASSERT_TRUE(main.EntryLoadByPosition(99, e));
    EXPECT_EQ(main.lRecordCurrent, 5);
    EXPECT_EQ(e.x_callsign, "XX1XX");
    EXPECT_FALSE(main.EntryLoadNext(e));  // the end: a beep, nothing moves
    EXPECT_EQ(main.lRecordCurrent, 5);
    // The mark was taken on the second record. Unlike a find, going back to a mark also restores
    // the record's number.
    ASSERT_TRUE(main.BookmarkSet(mark));
    EXPECT_EQ(main.lRecordCurrent, 2);
    bool found = false;
    // XX2XX is fourth in time order, yet the number stays at 2. After a find, lRecordCurrent does
    // not tell where the record stands until a load or a move sets it again.
    ASSERT_TRUE(main.FindFirst("Tavo.Call = 'XX2XX'", found));
    EXPECT_TRUE(found);
    EXPECT_EQ(main.lRecordCurrent, 2);  // a find leaves the number alone
    ASSERT_TRUE(main.EntryLoadByPosition(0, e));
    EXPECT_EQ(e.x_callsign, "XX5XX");
    EXPECT_FALSE(main.EntryLoadPrevious(e));
    ASSERT_TRUE(main.EntryLoadByIndex(Rows("SELECT TavoIndex FROM Tavo WHERE Call = 'XX3XX'").toInt(), e));
    EXPECT_EQ(main.lRecordCurrent, 3);
    EXPECT_EQ(e.x_callsign, "XX3XX");

    // Walking with MoveNext ends past the last record.
    for (main.MoveFirst(); !main.IsEOF(); main.MoveNext()) {
    }
    // The number goes one past the count at the end, 6 for five records. A further MoveNext
    // returns true and stays there, so the result of MoveNext cannot end a loop; IsEOF has to.
    EXPECT_EQ(main.lRecordCurrent, 6);
    EXPECT_TRUE(main.MoveNext());
    EXPECT_EQ(main.lRecordCurrent, 6);

    // Table mode has no bookmarks; an empty selection is at its end.
    LogRecords table;
    ASSERT_TRUE(table.SelectRecordsAll(&Db(), LogRecords::SelectTable));
    ASSERT_TRUE(table.BookmarkGet(mark));
    EXPECT_TRUE(mark.isEmpty());
    window.Clear();
    // The same object is selected anew with a condition that nothing meets. An empty selection
    // counts as success: the moves and the load by position return true and show no box, and the
    // main record is cleared.
    ASSERT_TRUE(main.SelectRecordsBySQL(&Db(), LogSQL::FourTableJoin() + " WHERE Call = 'none'", LogRecords::SelectMain));
    EXPECT_EQ(main.lRecordMax, 0);
    EXPECT_EQ(main.lRecordCurrent, 0);
    EXPECT_TRUE(main.IsEOF());
    EXPECT_TRUE(main.MoveFirst());
    EXPECT_TRUE(LogEntry::Main().x_callsign.isEmpty());
    EXPECT_TRUE(main.EntryLoadByPosition(3, e));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
}

TEST_F(Records, MovingToAQsoOutsideTheSelectionOffersToSelectAll)
{
    for (int i = 1; i <= 3; ++i)
        Save(Qso(QStringLiteral("XX%1XX").arg(i), "01/15/24", QStringLiteral("120%1").arg(i), "14", "CW"));
    LogRecords& main = *(TavoDB::Get().oMainSelection = std::make_shared<LogRecords>());
    // Selecting by call sorts the newest first, as the end of the SQL shows, while the selection
    // of the whole log used further down runs from the oldest on.
    ASSERT_TRUE(main.SelectRecordsByCall("XX1XX", LogRecords::SelectMain));
    EXPECT_TRUE(main.sSourceSQL.endsWith(" WHERE ([Call]='XX1XX') ORDER BY [When] DESC;"));
    EXPECT_EQ(main.lRecordMax, 1);
    const int32_t third = Rows("SELECT TavoIndex FROM Tavo WHERE Call = 'XX3XX'").toInt();
    LogEntry e;
    // With No the load reports failure and the one-QSO selection stays in place.
    scope.ui.PushNo();
    EXPECT_FALSE(main.EntryLoadByIndex(third, e));
    EXPECT_EQ(main.lRecordMax, 1);
    EXPECT_TRUE(scope.ui.Records().last().text.startsWith(
        "Can't move to this entry because it's not among the currently selected log entries.\r\n\r\n"));
    EXPECT_EQ(scope.ui.Records().last().title, "Move To Entry");

    // With Yes the whole log is selected in its place and the QSO is then found in it: three
    // records from 1201 to 1203, with XX3XX third.
    scope.ui.PushYes();
    ASSERT_TRUE(main.EntryLoadByIndex(third, e));
    EXPECT_EQ(main.lRecordMax, 3);
    EXPECT_EQ(main.lRecordCurrent, 3);
    EXPECT_EQ(e.x_callsign, "XX3XX");
}

// The widening works in one direction. A search for SSB also accepts a QSO stored as USB, but a
// search for USB does not accept one stored as SSB.
TEST_F(Records, DuplicateSeekWidensSsbOnly)
{
    Save(Qso("XX1XX", "01/15/24", "1200", "14.200", "USB"));
    Save(Qso("XX2XX", "01/15/24", "1200", "14.200", "SSB"));
    LogRecords& all = *TavoDB::Get().oLogRecords;
    bool found = false;
    int32_t index = 0;
    // Date, time and frequency are passed in their stored form, so 14.200 MHz is 14200 here. The
    // call is found although it is given in small letters.
    ASSERT_TRUE(all.SeekDupe(20240115, 1200, "xx1xx", 14200, "SSB", found, index));
    EXPECT_TRUE(found);
    EXPECT_EQ(index, Rows("SELECT TavoIndex FROM Tavo WHERE Call = 'XX1XX'").toInt());
    ASSERT_TRUE(all.SeekDupe(20240115, 1200, "XX2XX", 14200, "USB", found, index));
    EXPECT_FALSE(found);
    ASSERT_TRUE(all.SeekDupe(20240115, 1201, "XX1XX", 14200, "USB", found, index));
    EXPECT_FALSE(found);
    // SeekFirst takes the name of an index and moves to the record it finds, so the field read
    // that follows is that of XX2XX.
    ASSERT_TRUE(all.SeekFirst("ICall", "=", "XX2XX", found));
    EXPECT_TRUE(found);
    EXPECT_EQ(all.GetStringField("Call"), "XX2XX");
}

TEST_F(Records, QsosOfUnknownFrequencyAreDupesOnlyOnOneNotedBand)
{
    // Notes stored before values were quoted, beside the same band texts as they are written now.
    const struct {
        // One pair of notes: what the log holds, what the new QSO brings, and whether the two name
        // the same band. The whole band text counts, so "30m old" is not "30m", and other entries
        // may stand before or after it.
        const char* stored;
        const char* seeking;
        bool dupe;
    } cases[] = {
        {"Band: 30m old", "Band: \"30m old\"", true},
        {"Band: 30m old", "Band: 30m", false},
        {"Band: 630m tnx", "Band: \"630m\" tnx", true},
        {"Band: 630m tnx", "Band: 560m", false},
        {"Band: 6mm Freq2: 10.1", "Freq: 47088.1 Band: 6mm", true},
        // Another program's comment in quotes names no band.
        {"sked \"x Band: 6mm y\"", "Band: 6mm", false},
    };
    LogRecords& all = *TavoDB::Get().oLogRecords;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored + std::string(" / ") + c.seeking);
        // Each case has a call of its own. Date, time, frequency and mode are the same throughout,
        // so with a shared call the QSO of an earlier case could answer for a later one.
        const QString call = QStringLiteral("XX%1XX").arg(++n);
        LogEntry e = Qso(call, "01/15/24", "1200", "?", "CW");
        e.x_notes = c.stored;
        Save(e);
        bool found = false;
        int32_t index = 0;
        // -1 is the stored form of the "?" frequency. As the frequency cannot tell two such QSOs
        // apart, the band in the notes passed last decides.
        ASSERT_TRUE(all.SeekDupe(20240115, 1200, call, -1, "CW", found, index, c.seeking));
        EXPECT_EQ(found, c.dupe);
    }
}

TEST_F(Records, DeletingTakesTheAwardAndAddressRowsAlong)
{
    // Minutes 1201 to 1205 fix the order, so position n holds XXnXX at the start. The QSOs share
    // one station and each has its own award and address row.
    for (int i = 1; i <= 5; ++i) {
        LogEntry e = Full();
        e.x_callsign = QStringLiteral("XX%1XX").arg(i);
        e.x_qsotime = QStringLiteral("120%1").arg(i);
        Save(e);
    }
    LogRecords& main = *(TavoDB::Get().oMainSelection = std::make_shared<LogRecords>());
    ASSERT_TRUE(main.SelectRecordsAll(&Db(), LogRecords::SelectMain));
    LogEntry shown;
    ASSERT_TRUE(main.EntryLoadByPosition(3, shown));
    // The record after the deleted one takes its place: with XX3XX gone, XX4XX becomes number 3
    // and is loaded into shown, so the caller's record is a different QSO afterwards.
    ASSERT_TRUE(main.EntryDeleteCurrent(shown));
    EXPECT_EQ(main.lRecordMax, 4);
    EXPECT_EQ(main.lRecordCurrent, 3);
    EXPECT_EQ(shown.x_callsign, "XX4XX");
    ASSERT_TRUE(main.EntryLoadByPosition(4, shown));
    // With the last record deleted there is no next one, so the selection steps back: from number
    // 4, XX5XX, to number 3, XX4XX.
    ASSERT_TRUE(main.EntryDeleteCurrent(shown));
    EXPECT_EQ(main.lRecordCurrent, 3);
    EXPECT_EQ(shown.x_callsign, "XX4XX");
    ASSERT_TRUE(main.EntryLoadByPosition(1, shown));
    ASSERT_TRUE(main.EntryDeleteCurrent(shown));
    EXPECT_EQ(main.lRecordCurrent, 1);
    EXPECT_EQ(shown.x_callsign, "XX2XX");
    EXPECT_EQ(Rows("SELECT group_concat(Call) FROM (SELECT Call FROM Tavo ORDER BY Call)"), "XX2XX,XX4XX");
    EXPECT_EQ(Count("Awards"), 2);
    EXPECT_EQ(Count("Address"), 2);
    EXPECT_EQ(Count("StationInfo"), 1);  // shared by QSOs and profiles: never deleted with one

    // By index in table mode: an unknown number deletes nothing.
    LogRecords& all = *TavoDB::Get().oLogRecords;
    // Returning true means that nothing went wrong, not that a QSO was deleted. A caller who has
    // to know must compare the counts.
    EXPECT_TRUE(all.EntryDeleteByIndex(999));
    EXPECT_TRUE(all.EntryDeleteByIndex(shown.x_index));
    EXPECT_EQ(Rows("SELECT Call FROM Tavo"), "XX4XX");
    EXPECT_EQ(Count("Awards"), 1);
    EXPECT_EQ(Count("Address"), 1);
    // Deleting by index needs table mode. The main selection is a dynaset and refuses with a box,
    // leaving the log alone.
    EXPECT_FALSE(main.EntryDeleteByIndex(1));
    EXPECT_EQ(scope.ui.Records().last().text, "Can't delete log entry by index for dynaset.");

    // A plain query of the QSO table still deletes the companion rows.
    LogRecords plain;
    ASSERT_TRUE(plain.SelectRecordsBySQL(&Db(), "SELECT * FROM Tavo", LogRecords::SelectDynaset));
    ASSERT_TRUE(plain.EntryDeleteCurrent(shown));
    EXPECT_EQ(plain.lRecordMax, 0);
    // With no QSO left to show, the caller's record is emptied, so it does not go on showing the
    // one just deleted.
    EXPECT_TRUE(shown.x_callsign.isEmpty());
    EXPECT_EQ(Count("Tavo") + Count("Awards") + Count("Address"), 0);
}

TEST_F(Records, DeleteAllStopsOnTheStopRequest)
{
    // The transaction groups the fifty saves into one commit. A save inside it nests its own work
    // and leaves the outer transaction open.
    Db().BeginTrans();
    for (int i = 1; i <= 50; ++i)
        Save(Full());
    Db().CommitTrans();
    LogRecords rs;
    ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
    window.stopAfterPolls = 21;  // set during the yield before the 20th QSO
    ASSERT_TRUE(rs.EntryDeleteAll());
    // Nineteen of the fifty are deleted when the stop is seen, which leaves 31. A stop is not a
    // failure: the call returns true, what was deleted stays deleted, and the award rows have gone
    // in step with their QSOs.
    EXPECT_EQ(rs.lRecordMax, 31);
    EXPECT_EQ(Count("Tavo"), 31);
    EXPECT_EQ(Count("Awards"), 31);
    // Takes the stop request back, or the second run would end early as well.
    window.stopAfterPolls = -1;
    // Brings the selection back in line with the 31 QSOs left, before the rest is deleted.
    ASSERT_TRUE(rs.ResetCount());
    ASSERT_TRUE(rs.EntryDeleteAll());
    EXPECT_EQ(Count("Tavo") + Count("Awards") + Count("Address"), 0);
    EXPECT_EQ(Db().TransactionLevel(), 0);
}

TEST_F(Records, FieldsByNameAndInPlaceEdits)
{
    TavoInfo::Current().bLogCallUpperCase = true;
    LogEntry e = Full();
    e.x_callsign = "xx1xx";
    // A new QSO without award dates gets no award row. The test needs that gap to read and write a
    // field whose row does not exist.
    for (int i = 1; i <= 9; ++i)
        e.x_award(i, QString());
    const int32_t key = Save(e);
    LogRecords& all = *TavoDB::Get().oLogRecords;
    ASSERT_TRUE(all.ResetCount());
    // A field is found by its name, in whatever letter case, in the QSO row or in one of its
    // companion rows, so callers need not know which table holds it. The values come from the
    // current record.
    EXPECT_EQ(all.GetStringField("call"), "XX1XX");
    EXPECT_EQ(all.GetStringField("Name"), "Ann");
    EXPECT_EQ(all.GetDateField("ADate3").toInt(), -2);  // no award row
    EXPECT_EQ(all.GetStringField("Address2"), "Line 2 'quoted'");
    EXPECT_EQ(all.GetStringField("myoperator"), "XX8XX");
    // The numeric read gives the stored number of kHz and not the text in MHz that a loaded record
    // shows.
    EXPECT_EQ(all.GetNumericField("Frequency").toInt(), 14195);
    EXPECT_EQ(all.GetStateIndex(), MStates::StateFromText("MA"));
    EXPECT_EQ(all.GetCountyIndex(), 0);  // no county list loaded: no index, no message

    // Fields are written between EntryEdit and EntryUpdate. The refused award date in between does
    // not end the edit: the address line and the card date set after it are both stored.
    ASSERT_TRUE(all.EntryEdit());
    EXPECT_FALSE(all.SetField("ADate1", 20240101));  // no award row: false without a message
    EXPECT_TRUE(all.SetField("Address1", "Changed"));
    EXPECT_TRUE(all.SetField("QSLSent", "20240301"));
    ASSERT_TRUE(all.EntryUpdate());
    EXPECT_EQ(Rows("SELECT QSLSent FROM Tavo"), "20240301");
    EXPECT_EQ(Rows("SELECT Address1 FROM Address"), "Changed");
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));

    LogRecords rs;
    ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
    EXPECT_EQ(rs.GetField("TavoIndex").toInt(), key);
    ASSERT_TRUE(rs.EntryEdit());
    // A name that no table knows brings up a box, unlike a known field whose row is missing, which
    // returns false quietly. Callers can treat the second as normal.
    EXPECT_FALSE(rs.SetField("NoSuchField", 1));
    EXPECT_EQ(scope.ui.Records().last().text.section('\r', 0, 0), "Can't set field 'NoSuchField'.");
    EXPECT_EQ(scope.ui.Records().last().title, "Update Field");
}

TEST_F(Records, StoredValuesAsText)
{
    EXPECT_EQ(LogRecords::FormatDate(20240115), "01/15/24");
    EXPECT_EQ(LogRecords::FormatDate(19991231), "12/31/99");
    EXPECT_EQ(LogRecords::FormatDate(-1), "?");
    EXPECT_EQ(LogRecords::FormatDate(-2), "");
    // Null, as a missing companion row gives it, reads like the empty marker -2.
    EXPECT_EQ(LogRecords::FormatDate(QVariant()), "");
    TavoInfo::Current().bEuroDate = true;
    EXPECT_EQ(LogRecords::FormatDate(20240115), "15/01/24");
    // Leading zeros are lost in the stored numbers and are put back here: 5 is five minutes past
    // midnight as a time and "05" as a zone.
    EXPECT_EQ(LogRecords::FormatTime(5), "0005");
    EXPECT_EQ(LogRecords::FormatZone(5), "05");
    EXPECT_EQ(LogRecords::FormatFrequency(14195), "14.195");
    EXPECT_EQ(LogRecords::FormatFrequency(1838), "1.838");
    // These four functions share one signature, so a list of pointers to them can run the marker
    // checks that hold for each: unknown, empty and Null.
    for (auto format : {&LogRecords::FormatTime, &LogRecords::FormatZone, &LogRecords::FormatFrequency,
                        &LogRecords::FormatNumber}) {
        EXPECT_EQ(format(-1), "?");
        EXPECT_EQ(format(-2), "");
        EXPECT_EQ(format(QVariant()), "");
    }
    EXPECT_EQ(LogRecords::FormatNumber(100), "100");
    EXPECT_EQ(LogRecords::FormatNumber(1.5f), "1.5");
    // A county name shortened with dots is completed to its full form whatever its letter case,
    // while a name without such an ending passes through unchanged.
    EXPECT_EQ(LogRecords::FormatCounty("prince of wales..."), "Prince of Wales-Outer Ketchikan");
    EXPECT_EQ(LogRecords::FormatCounty("SKAGWAY..."), "Skagway-Hoonah-Angoon");
    EXPECT_EQ(LogRecords::FormatCounty("Suffolk"), "Suffolk");
    EXPECT_EQ(LogRecords::FormatString(QVariant(), true), "");
    EXPECT_EQ(LogRecords::FormatString("ab", true), "AB");
    // A real date becomes a day number, equal to the one made from the ISO text. A marker stays
    // text, so callers have to look at the type before they calculate.
    EXPECT_EQ(LogRecords::FormatVBDate(20240115).toDouble(), MTime::IsoTextToDate("2024-01-15"));
    EXPECT_EQ(LogRecords::FormatVBDate(-1).toString(), "?");
}

TEST_F(Records, RefusedSelectionsAndSelectionsThatDoNothing)
{
    LogRecords rs;
    // Table mode works on the tables themselves and has no place for a query, so SQL is refused
    // with this selector.
    EXPECT_FALSE(rs.SelectRecordsBySQL(&Db(), "SELECT * FROM Tavo", LogRecords::SelectTable));
    EXPECT_EQ(scope.ui.Records().last().text, "Can't open tables using SQL: \rSELECT * FROM Tavo.");
    EXPECT_FALSE(rs.SelectRecordsBySQL(&Db(), "SELECT * FROM Tavo", 7));
    EXPECT_EQ(scope.ui.Records().last().text, "Can't select records, bad selector type: 7.");
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_FALSE(rs.SelectRecordsBySQL(&Db(), "SELECT * FROM Nothing", LogRecords::SelectSnapshot));
    EXPECT_TRUE(scope.ui.Records().last().text.startsWith("Can't select log records."));
    // After a failed selection the selector is 0, so the object does not claim a mode it never
    // reached.
    EXPECT_EQ(rs.iSourceSelector, 0);
    EXPECT_FALSE(rs.SelectRecordsAll(nullptr, LogRecords::SelectDynaset));

    ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectSnapshot));
    const QString sql = rs.sSourceSQL;
    // Index 0 and a blank call are requests for nothing: they return true, show no box and leave
    // the former selection in place. A true result therefore does not prove that the selection is
    // a new one.
    EXPECT_TRUE(rs.SelectRecordsByIndex(&Db(), 0, LogRecords::SelectSnapshot));
    EXPECT_TRUE(rs.SelectRecordsByCall("   ", LogRecords::SelectSnapshot));
    EXPECT_EQ(rs.sSourceSQL, sql);
    EXPECT_EQ(rs.iSourceSelector, LogRecords::SelectSnapshot);

    Save(Qso("XX1XX", "01/15/24", "1200", "14", "CW"));
    const int32_t second = Save(Qso("XX2XX", "01/15/24", "1300", "14", "CW"));
    ASSERT_TRUE(rs.SelectRecordsByIndex(&Db(), second, LogRecords::SelectSnapshot));
    EXPECT_EQ(rs.lRecordMax, 1);

    LogEntry keys;
    // CQ zones run from 1 to 40, so 99 cannot be searched for. The search stops before it touches
    // the selection and sends the cursor to the zone field.
    keys.x_zone = "99";
    window.Clear();
    EXPECT_FALSE(rs.SelectRecordsByKeys(&Db(), keys, LogRecords::SelectSnapshot));
    EXPECT_EQ(window.fields, QStringList{"Focus ZoneText(0)"});
    EXPECT_EQ(rs.lRecordMax, 1);  // the selection stays as it was
    keys.x_zone.clear();
    keys.x_callsign = "XX1XX";
    ASSERT_TRUE(rs.SelectRecordsByKeys(&Db(), keys, LogRecords::SelectSnapshot));
    EXPECT_EQ(rs.GetStringField("Call"), "XX1XX");
}

TEST_F(Records, CallsTheSearchSyntaxRefusesSelectNothing)
{
    Save(Qso("XX1XX", "01/15/24", "1200", "14", "CW"));
    Save(Qso("XX2XX", "01/15/24", "1300", "14", "CW"));
    // The list of a call needs the path of the open log; with an empty path it gives an empty
    // list, as the test of that list shows.
    Tavo::Get().sCurrentLogPath = DataPath("test.log");
    LogRecords rs;
    ASSERT_TRUE(rs.SelectRecordsByCall("XX1XX", LogRecords::SelectDynaset));
    ASSERT_EQ(rs.lRecordMax, 1);
    const QString sql = rs.sSourceSQL;
    // An operator without a value gives no condition: the selection (and a batch change or delete on
    // it) and the list would be the whole log.
    for (const char* call : {"<", "~", "<=", ">", "~ "}) {
        window.Clear();
        EXPECT_FALSE(rs.SelectRecordsByCall(call, LogRecords::SelectDynaset)) << call;
        EXPECT_EQ(rs.lRecordMax, 1) << call;  // the selection stays as it was
        EXPECT_EQ(rs.sSourceSQL, sql);
        EXPECT_TRUE(window.Commented(QStringLiteral("Can't use %1 without a value").arg(QString(call).trimmed()), 5))
            << qPrintable(window.LastComment());

        // The lists and texts start with values no result would have. Afterwards the lists are
        // back to their one blank entry, while the name, town and state are left as the caller had
        // them.
        QStringList lines{"old"};
        QList<int32_t> indexes{7};
        QString name = "keep", qth = "keep", state = "keep";
        EXPECT_FALSE(TavoDB::QSOListByCall(call, lines, indexes, name, qth, state, false)) << call;
        EXPECT_EQ(lines, QStringList{""});
        EXPECT_EQ(indexes, QList<int32_t>{0});
        EXPECT_EQ(QStringList({name, qth, state}), QStringList({"keep", "keep", "keep"}));
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));

    // With a value the operators search as ever.
    ASSERT_TRUE(rs.SelectRecordsByCall("~2X", LogRecords::SelectDynaset));
    EXPECT_EQ(rs.GetStringField("Call"), "XX2XX");
    EXPECT_EQ(rs.lRecordMax, 1);
    ASSERT_TRUE(rs.SelectRecordsByCall(">XX1XX", LogRecords::SelectDynaset));
    EXPECT_EQ(rs.lRecordMax, 1);
    Tavo::Get().sCurrentLogPath.clear();
}

TEST_F(Records, ListSelectionsBelongToTheirConnection)
{
    // Index lists are filled from element 1 on. The 0 takes up the unused first place, so that
    // keys[i] is the QSO with the call XXiXX.
    QList<int32_t> keys{0};
    for (int i = 1; i <= 4; ++i)
        keys << Save(Qso(QStringLiteral("XX%1XX").arg(i), "01/15/24", QStringLiteral("120%1").arg(i), "14", "CW"));
    Close();
    const QString path = DataPath("test.log");
    Tavo::Get().sCurrentLogPath = path;
    ASSERT_TRUE(TavoDB::LogOpen(path, false, false));  // shared
    std::unique_ptr<Dao::Database> second = Dao::Database::Open(path, false, false);

    LogRecords mine, theirs;
    ASSERT_TRUE(mine.SelectRecordsByIndexList(&Db(), {0, keys[3], keys[1]}, LogRecords::SelectDynaset));
    ASSERT_TRUE(theirs.SelectRecordsByIndexList(second.get(), {0, keys[2]}, LogRecords::SelectSnapshot));
    // Reads the first list again after the second connection has made its own. If both lists lay
    // in one shared table, the count would no longer be 2 or the calls would be mixed.
    ASSERT_TRUE(mine.ResetCount());
    EXPECT_EQ(mine.lRecordMax, 2);
    EXPECT_EQ(theirs.lRecordMax, 1);
    EXPECT_EQ(mine.GetStringField("Call"), "XX3XX");
    EXPECT_EQ(theirs.GetStringField("Call"), "XX2XX");
    EXPECT_FALSE(Db().TableNames().contains("TempList", Qt::CaseInsensitive));  // nothing in the file

    // A listed QSO deleted through the list goes with its companion rows.
    LogEntry shown;
    ASSERT_TRUE(mine.EntryLoadByPosition(1, shown));
    ASSERT_TRUE(mine.EntryDeleteCurrent(shown));
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo"), "3");

    // The same QSO twice in a list is refused as a whole, so callers have to remove repeats first.
    EXPECT_FALSE(mine.SelectRecordsByIndexList(&Db(), {0, keys[1], keys[1]}, LogRecords::SelectDynaset));
    EXPECT_TRUE(scope.ui.Records().last().text.startsWith("Can't create record list - adding to TempList table."));
    EXPECT_EQ(scope.ui.Records().last().title, "Search By List");
    // A list with nothing but the unused first element is valid and selects no record.
    ASSERT_TRUE(mine.SelectRecordsByIndexList(&Db(), {0}, LogRecords::SelectDynaset));
    EXPECT_EQ(mine.lRecordMax, 0);
    ASSERT_TRUE(mine.SelectRecordsByIndexList(&Db(), {0, 4242}, LogRecords::SelectSnapshot));
    // An index without a QSO still counts as one record, so the count tells the length of the list
    // and not how many QSOs exist. Null fields are the sign of the missing one.
    EXPECT_EQ(mine.lRecordMax, 1);
    EXPECT_FALSE(mine.GetField("Call").isValid());  // no such QSO: its fields are Null
    second.reset();
}

TEST_F(Records, QsoListOfACall)
{
    // The four QSOs are saved out of time order and differ in what they fill in, so the order of
    // the list, the marks and the source of the name, town and state can be told apart.
    LogEntry a = Qso("XX1XX", "03/15/05", "0930", "14.025", "cw");
    a.x_name = "Old name";
    a.x_state = "MA";
    Save(a);
    LogEntry b = Qso("XX1XX", "", "", "", "");
    b.x_qslrcvd = "?";
    b.x_qth = "Town";
    Save(b);
    LogEntry c = Qso("XX1XX", "03/16/05", "1000", "7.0", "OLIVIA-8");
    c.x_qslsent = "03/20/05";
    c.x_lotw_rcvd = "03/21/05";
    c.x_name = "New name";
    Save(c);
    LogEntry d = Qso("XX1XX", "03/17/05", "1100", "1838.1234", "USB");
    d.x_lotw_sent = "03/22/05";
    Save(d);

    Tavo::Get().sCurrentLogPath = DataPath("test.log");
    QStringList lines;
    QList<int32_t> indexes;
    QString name = "keep", qth = "keep", state = "keep";
    ASSERT_TRUE(TavoDB::QSOListByCall("xx1xx", lines, indexes, name, qth, state, false));
    // Element 0 is blank and the newest QSO follows; the undated one comes last with "?" and a
    // zero frequency. The star marks a card sent and the # a received field holding "?".
    // Frequencies show three decimals and modes are cut to six characters, so OLIVIA-8 reads
    // OLIVIA.
    EXPECT_EQ(lines, QStringList({"", " 03/17/05  1100  1838.123  USB   ", "*03/16/05  1000     7.000  OLIVIA",
                                  " 03/15/05  0930    14.025  CW    ", "#       ?     ?     0.000  ?     "}));
    EXPECT_EQ(indexes.size(), 5);
    EXPECT_EQ(indexes[1], Rows("SELECT max(TavoIndex) FROM Tavo").toInt());
    // Where several QSOs have a value, the one furthest down the list gives it: "Old name" comes
    // from 15 March although 16 March has a newer one. Empty values do not replace found ones, so
    // town and state come from different QSOs.
    EXPECT_EQ(QStringList({name, qth, state}), QStringList({"Old name", "Town", "MA"}));
    // The last argument switches the marks from cards to the LoTW fields: the QSO of 17 March was
    // sent there and gets the star, and that of 16 March was received there and gets the #.
    ASSERT_TRUE(TavoDB::QSOListByCall("XX1XX", lines, indexes, name, qth, state, true));
    EXPECT_EQ(lines[1].left(1), "*");
    EXPECT_EQ(lines[2].left(1), "#");
    TavoInfo::Current().bEuroDate = true;
    ASSERT_TRUE(TavoDB::QSOListByCall("XX1XX", lines, indexes, name, qth, state, true));
    EXPECT_EQ(lines[3], " 15/03/05  0930    14.025  CW    ");

    name = "keep";
    ASSERT_TRUE(TavoDB::QSOListByCall("XX9XX", lines, indexes, name, qth, state, false));
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(name, "keep");
    ASSERT_TRUE(TavoDB::QSOListByCall("  ", lines, indexes, name, qth, state, false));
    EXPECT_EQ(lines.size(), 1);

    Db().BeginTrans();
    // Makes 150 different minutes by carrying 60 into the hour: i = 0 gives 1000, i = 59 gives
    // 1059, i = 60 gives 1100 and i = 149 gives 1229.
    for (int i = 0; i < 150; ++i)
        Save(Qso("XX2XX", "01/15/24", QStringLiteral("%1").arg(1000 + i % 60 + (i / 60) * 100), "14", "CW"));
    Db().CommitTrans();
    ASSERT_TRUE(TavoDB::QSOListByCall("XX2XX", lines, indexes, name, qth, state, false));
    // The list stops at 100 QSOs, and the blank element 0 makes 101.
    EXPECT_EQ(lines.size(), 101);
    // The time starts at column 11, after the mark, eight characters of date and two spaces.
    EXPECT_EQ(lines[1].mid(11, 4), "1229");  // the newest first
    Tavo::Get().sCurrentLogPath.clear();
    ASSERT_TRUE(TavoDB::QSOListByCall("XX2XX", lines, indexes, name, qth, state, false));
    EXPECT_EQ(lines.size(), 1);
}

TEST_F(Records, TemporaryTablesOfTheSession)
{
    // Fields are given in one list for each type, with element 0 unused in all of them. The number
    // 1 picks the first index, IReport, as the primary one; a semicolon joins the fields of an
    // index, and the flags say which index is unique.
    ASSERT_TRUE(TavoDB::TempTableCreate("LOTWReport", {"", "Call", "Mode"}, {"", "Time"}, {"", "TavoIndex", "Date"},
                                        {"", "FreqMHz"}, {"", "NotInLog"}, {"", "IReport", "IDate"}, 1,
                                        {"", "TavoIndex", "Date;Time"}, {false, true, false}));
    const Dao::TableDef def = Db().TableDefGet("LOTWReport");
    EXPECT_TRUE(def.bTemporary);
    EXPECT_EQ(Layout(Db(), "LOTWReport"),
              "Call:Text255,Mode:Text255,Time:Integer,TavoIndex:Long,Date:Long,FreqMHz:Single,NotInLog:Other | "
              "IDate(Date;Time),IReport(TavoIndex)PU");
    Db().Execute("INSERT INTO LOTWReport (Call, TavoIndex, NotInLog) VALUES ('XX1XX', 1, TRUE)");
    EXPECT_EQ(Rows("SELECT Call FROM LOTWReport WHERE NotInLog=TRUE"), "XX1XX");
    // Creating a table under a name in use replaces it: the old fields and the row just inserted
    // are gone.
    ASSERT_TRUE(TavoDB::TempTableCreate("LOTWReport", {"", "Other"}, {}, {}, {}, {}, {}, 0, {}, {}));
    EXPECT_EQ(Layout(Db(), "LOTWReport"), "Other:Text255 | ");
    EXPECT_TRUE(TavoDB::TempTableDelete("LOTWReport"));
    // Deleting a table that does not exist returns false without a box, so it can be called just
    // to make sure.
    EXPECT_FALSE(TavoDB::TempTableDelete("LOTWReport"));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));

    // The field name given twice makes the creation fail, which here does bring up a box.
    EXPECT_FALSE(TavoDB::TempTableCreate("Bad", {"", "A", "A"}, {}, {}, {}, {}, {}, 0, {}, {}));
    EXPECT_TRUE(scope.ui.Records().last().text.startsWith("Can't create temp table 'Bad'."));
    EXPECT_EQ(scope.ui.Records().last().title, "Create Table");
}

// Needs no log, so it runs without the fixture.
TEST(LogEntryRecord, ResetAndIndexedFields)
{
    LogEntry e;
    e.x_callsign = "XX1XX";
    e.x_index = 5;
    e.x_info_index = 7;
    e.x_award(9, "01/01/24");
    e.x_oldaward(1, "01/01/24");
    e.x_address(5, "Line");
    e.x_oldaddress(5, "Line");
    e.x_oStationInfo.sMyCallsign = "XX9XX";
    e.x_oOldStationInfo.sMyCallsign = "XX9XX";
    e.bInvalidModeShown = true;
    EXPECT_THROW(e.x_award(0, "x"), RtException);
    EXPECT_THROW(e.x_award(10), RtException);
    EXPECT_THROW(e.x_address(6, "x"), RtException);
    EXPECT_THROW(e.x_oldaddress(0), RtException);
    e.Reset();
    EXPECT_TRUE(e.x_callsign.isEmpty());
    EXPECT_EQ(e.x_index, 0);
    EXPECT_EQ(e.x_info_index, 0);
    EXPECT_TRUE(e.x_award(9).isEmpty() && e.x_oldaward(1).isEmpty());
    EXPECT_TRUE(e.x_address(5).isEmpty() && e.x_oldaddress(5).isEmpty());
    EXPECT_TRUE(e.x_oStationInfo.IsNull() && e.x_oOldStationInfo.IsNull());
    EXPECT_TRUE(e.bInvalidModeShown);  // Reset leaves it
}

}  // namespace

namespace {

// Checks the numbers worked out from the current record of a selection: for a QSO with values that
// are known, for one without, and past the end.
TEST_F(Records, AwardIndexesOfTheCurrentQso)
{
    LogEntry e = Qso("XX1XX", "01/15/24", "1200", "14.025", "USB");
    e.x_prefix = "VE";
    Save(e);
    Save(Qso("XX2XX", "01/15/24", "1300", "2.5", "NOSUCH"));
    LogRecords rs;
    ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectSnapshot));
    // The start value -1 is no possible result, so the zeros expected further down must have been
    // written by the call.
    int country = -1, band = -1, type = -1;
    Tavo::LogIndexesGet(rs, country, band, type);
    EXPECT_EQ(country, MPrefixes::PrefixToIndex("VE"));
    EXPECT_GT(country, 0);
    EXPECT_EQ(band, MBandsModes::BandFromFrequency(14025));
    EXPECT_GT(band, 0);
    EXPECT_EQ(type, int(MBandsModes::TypePhone));
    // Moving on is enough, with no load in between, because the indexes are taken from the fields
    // of the current record. This QSO has no prefix, a frequency outside the bands and an unknown
    // mode, so all three come out as 0.
    rs.MoveNext();
    Tavo::LogIndexesGet(rs, country, band, type);
    EXPECT_EQ(QList<int>({country, band, type}), QList<int>({0, 0, 0}));
    rs.MoveNext();  // past the end: the error box, country and band 0
    // Set to 7 so that the zeros after the failure are seen to be written. The type is not checked
    // in this case.
    country = band = 7;
    Tavo::LogIndexesGet(rs, country, band, type);
    EXPECT_EQ(country, 0);
    EXPECT_EQ(band, 0);
    EXPECT_EQ(scope.ui.Records().last().title, "Log Indexes");
    EXPECT_TRUE(scope.ui.Records().last().text.startsWith("Can't get log indexes."));
}

}  // namespace

namespace {

TEST_F(Records, ASelectionThatOutlivesItsLogFailsCleanly)
{
    Save(Qso("XX1XX", "01/15/24", "1200", "14", "CW"));
    LogRecords rs;
    ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
    LogEntry e = LoadAt(rs, 1);
    // The selection and the record it loaded stay alive while the log below them is closed.
    // Saving, deleting and loading must then report failure through their result.
    Close();
    EXPECT_FALSE(rs.EntrySave(e, LogRecords::SaveCurrent));
    EXPECT_TRUE(scope.ui.Records().last().text.startsWith("Can't write log entry.\r\n(3420)"));
    EXPECT_FALSE(rs.EntryDeleteCurrent(e));
    EXPECT_FALSE(rs.EntryLoadCurrent(e));
    EXPECT_TRUE(rs.IsEOF() || rs.lRecordMax == 1);
}


// A program killed after a change (kill -9, a crash, a power cut) leaves the log due for its backup: the
// first change after a backup stores "ChangedSinceBackup" as it is made, and a rollback never leaves a
// later change without it. A backup copy opened as the log loses its mark with the same first change,
// whatever its flag held (a copy changed by a build that left the mark on it holds "True"), and keeps it
// while nothing is changed.
TEST_F(Records, TheFirstChangeAfterABackupStoresTheBackupDueAtOnce)
{
    const struct {
        const char* name;
        bool due;  // what the log holds after the kill
        std::function<void()> change;
    } cases[] = {
        {"a QSO saved", true, [this] { Save(Full()); }},
        {"a batch committed", true,
         [this] {
             Db().BeginTrans();
             Save(Full());
             Save(Full());
             Db().CommitTrans();
         }},
        {"a batch rolled back, then a QSO saved", true,
         [this] {
             Db().BeginTrans();
             Save(Full());
             Db().Rollback();
             Save(Full());
         }},
        {"a batch rolled back, then a batch committed", true,
         [this] {
             Db().BeginTrans();
             Save(Full());
             Db().Rollback();
             Db().BeginTrans();
             Save(Full());
             Db().CommitTrans();
         }},
        {"a part rolled back inside a batch committed", true,
         [this] {
             Db().BeginTrans();
             // The inner rollback undoes the first save together with the backup mark it wrote,
             // while the outer batch goes on. The save after it has to write the mark again, or
             // the commit would store a QSO without it.
             Db().BeginTrans();
             Save(Full());
             Db().Rollback();
             Save(Full());
             Db().CommitTrans();
         }},
        {"the selection deleted", true,
         [this] {
             LogRecords rs;
             ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
             ASSERT_TRUE(rs.EntryDeleteAll());
         }},
        {"a QSO's field written", true,
         [this] {
             LogRecords rs;
             ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
             ASSERT_TRUE(rs.EntryEdit());
             ASSERT_TRUE(rs.SetField(QStringLiteral("Name"), QStringLiteral("Ann")));
             ASSERT_TRUE(rs.EntryUpdate());
         }},
        {"a batch rolled back alone", false,
         [this] {
             // Nothing of this batch reaches the file, so the log is not due for a backup on its
             // account and a backup copy keeps its mark.
             Db().BeginTrans();
             Save(Full());
             Db().Rollback();
         }},
    };
    const QString path = Tavo::Get().sCurrentLogPath;
    const QString mark = TavoDB::BackupCopyMarkName();
    for (const bool storedDue : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (storedDue ? ", a copy stored as due" : ""));
            // Gives the cases that edit or delete a QSO something to work on. It has to come
            // before the backup is marked done, or this save would itself count as the first
            // change.
            Save(Full());
            ASSERT_TRUE(TavoDB::BackupDoneMark());  // as the log's backup leaves it
            // The log is a backup copy, opened as the log.
            ASSERT_TRUE(TavoDB::ValueSet(mark, QStringLiteral("Copy_20240517.log")));
            // ValueSet writes the flag alone and leaves the copy mark standing, which gives the
            // state of a copy that is stored as due and still marked.
            if (storedDue) {
                ASSERT_TRUE(TavoDB::ValueSet(QStringLiteral("ChangedSinceBackup"), QStringLiteral("True")));
            }
            TavoDB::Reset();  // the values stand in the file as written
            ASSERT_TRUE(Open(path));
            c.change();
            // The flag in memory is also set after the batch that was only rolled back. What the
            // file says is read after the reopening and can differ from it.
            EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
            TavoDB::Reset();  // the program ends without its close
            ASSERT_TRUE(Open(path));
            // The flag in the file comes either from a change that was kept or from the "True" it
            // held before, which a rollback leaves untouched.
            EXPECT_EQ(TavoDB::Get().bChangedSinceBackup, c.due || storedDue);
            QString stored;
            ASSERT_TRUE(TavoDB::ValueGet(mark, stored));
            // The copy mark depends on the change alone: a kept change removes it even where the
            // flag already said "True", and a batch rolled back leaves it standing.
            EXPECT_EQ(stored.toStdString(), c.due ? "" : "Copy_20240517.log");
        }
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
}

// A change asks the file for the backup mark once a transaction, not once a QSO: no other copy can back
// the log up while the transaction is open. Whatever may have undone the mark's write (a rollback, a
// nested one's included) or written the mark otherwise has the next change ask again, and the log is
// due after every commit.
TEST_F(Records, AChangeAsksForTheBackupMarkOnceATransaction)
{
    // Declared ahead of the cases because their lambdas hold it by reference.
    LogRecords rs;
    // An ASSERT that fails inside the passed function returns from that function alone, so the
    // commit still runs and the transaction does not stay open for the next case.
    const auto batch = [this](const std::function<void()>& inside) {
        Db().BeginTrans();
        inside();
        Db().CommitTrans();
    };
    const struct {
        const char* name;
        // How many times the change is expected to ask the file for the mark.
        uint64_t asked;
        std::function<void()> change;
    } cases[] = {
        {"three QSOs saved one by one", 3,
         [this] {
             // Without a batch around them each save is a transaction of its own, so three saves
             // ask three times.
             for (int i = 0; i < 3; ++i)
                 Save(Full());
         }},
        {"a batch of QSOs saved, edited and deleted", 1,
         [&] {
             batch([&] {
                 for (int i = 0; i < 20; ++i)
                     Save(Full());
                 ASSERT_TRUE(rs.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
                 ASSERT_TRUE(rs.EntryEdit());
                 ASSERT_TRUE(rs.SetField(QStringLiteral("Name"), QStringLiteral("Ann")));
                 ASSERT_TRUE(rs.EntryUpdate());
                 LogEntry e;
                 ASSERT_TRUE(rs.EntryDeleteCurrent(e));
             });
         }},
        {"a batch whose first part was rolled back", 2,
         [&] {
             batch([&] {
                 // The first question falls into the part that is rolled back. The next save asks
                 // again, as the mark may be gone, and the one after it relies on that answer: two
                 // questions for three saves.
                 Db().BeginTrans();
                 Save(Full());
                 Db().Rollback();
                 Save(Full());
                 Save(Full());
             });
         }},
        {"a batch rolled back, then a batch", 2,
         [&] {
             Db().BeginTrans();
             Save(Full());
             Db().Rollback();
             batch([&] {
                 Save(Full());
                 Save(Full());
             });
         }},
        {"a batch in which the mark was written otherwise", 2,
         [&] {
             batch([&] {
                 Save(Full());
                 // Writing the flag by hand makes what the batch knew about it out of date.
                 // Without a second question the commit would leave "False" beside a changed log.
                 ASSERT_TRUE(TavoDB::ValueSet(QStringLiteral("ChangedSinceBackup"), QStringLiteral("False")));
                 Save(Full());
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a log just backed up, so the "True" read at the end comes from the
        // change of that case.
        ASSERT_TRUE(TavoDB::BackupDoneMark());
        // The counter runs on through the test, so a case is judged by the difference.
        const uint64_t before = TavoDB::BackupMarkQuestions();
        c.change();
        EXPECT_EQ(TavoDB::BackupMarkQuestions() - before, c.asked);
        EXPECT_EQ(Rows("SELECT XValue FROM [Values] WHERE XName = 'ChangedSinceBackup'").toStdString(), "True");
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
}

}  // namespace
