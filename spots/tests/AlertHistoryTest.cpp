// The alert history database: the file and its table made on first use, an old Mode field widened,
// appends in batches, the backwards read with appends in the middle, trim and close.

#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/Dao.h"
#include "spots/Alert.h"
#include "spots/AlertHistory.h"
#include "spots/MAlerts.h"
#include "testsupport/FullDisk.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Each test gets a data folder of its own and fresh global state, because the MAlerts functions
// keep their database, ring and links in globals that outlive a test. Boxes are recorded in ui and
// status lines in statusLines, so a test can check not just that a failure is reported but where.
class AlertHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        // The history file is made in this folder, so it has to be set before the first
        // AlertDatabaseOpen; Path() builds the same name.
        ProgramOptions::Current().sDataAreaName = data.path();
        TavoInfo::ResetCurrent();
        // Closing trims the table to this count. 500 is more than most tests store, so their rows
        // outlive a close; tests about trimming set their own value.
        TavoInfo::Current().lSpotsSaved = 500;
        MAlerts::Recent() = {};
        MAlerts::StatusReportClear();
        MAlerts::Links() = {};
        MAlerts::Links().StatusLine = [this](const QString& text) { statusLines << text; };
    }
    void TearDown() override
    {
        // Closing comes first, since its trim reads lSpotsSaved and the file lies in a folder that
        // goes with the fixture. The links are emptied next because the StatusLine function holds
        // this fixture's address.
        MAlerts::AlertDatabaseClose();
        MAlerts::Links() = {};
        MAlerts::Recent() = {};
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }

    QString Path() const { return data.path() + "/Alerts.mdb"; }

    // A spot with a value in each stored column, so a test changes just the member it is about.
    // The minute must be 0 to 59, or the time is invalid; 5 gives 12:05 UTC.
    static AlertRef Spot(const QString& call, int minute = 0)
    {
        auto a = std::make_shared<Alert>();
        a->sCallsign = call;
        a->dWhen = QDateTime(QDate(2026, 3, 10), QTime(12, minute), Qt::UTC);
        a->lFreqHz = 14025000;
        a->sMode = "CW";
        a->sPrefix = "DL";
        a->sCountry = "Germany";
        a->xHeading = 45.5f;
        a->sSpotter = "QB7XYZ";
        a->sNeededBands = "Phone CW+ 20*";
        a->iNeedStatus = Alert::NeedNeeded;
        a->iFlags = Alert::FlagNeededBand | Alert::FlagWorked;
        a->sComment = "CQ up 2";
        return a;
    }

    // The calls of the stored rows, newest first, walked the way the history window walks them.
    static QStringList WalkBack()
    {
        QStringList calls;
        // An empty table is no error here: the move fails and the list stays empty.
        if (!MAlerts::AlertHistoryMoveLast())
            return calls;
        while (!MAlerts::AlertHistoryBOF()) {
            AlertRef a;
            if (!MAlerts::AlertHistoryGet(a))
                break;
            calls << a->sCallsign;
            // The step off the oldest row still succeeds and sets BOF, which ends the loop. A
            // false result is a real failure, and without this break the loop would read the same
            // row again and again.
            if (!MAlerts::AlertHistoryMovePrevious())
                break;
        }
        return calls;
    }

    // Rows as another reader of the file sees them (committed ones only).
    qint64 CommittedRows() const
    {
        // A second connection does not see the rows the module has appended but not yet committed,
        // so this count tells a pending batch from a stored one. -1 means that the query gave no
        // row.
        auto db = Dao::Database::Open(Path(), false, true);
        auto r = db->OpenReader("SELECT COUNT(*) FROM [Alerts]");
        return r->Next() ? r->Value(0).toLongLong() : -1;
    }

    QTemporaryDir data;
    // Records the message boxes instead of showing them; an empty Records() proves that no box
    // came up.
    TestSupport::ScriptedUiScope ui;
    QStringList statusLines;
};

}  // namespace

// Pins the layout on disk, which files of existing users share: a changed name, type, size or
// order of the fields fails here.
TEST_F(AlertHistoryTest, FirstOpenMakesTheFileWithItsThirteenFieldsAndIndex)
{
    ASSERT_FALSE(QFile::exists(Path()));
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    EXPECT_TRUE(MAlerts::AlertDatabaseIsOpen());
    MAlerts::AlertDatabaseClose();
    EXPECT_FALSE(MAlerts::AlertDatabaseIsOpen());

    // The file is opened afresh after the close, so the definition comes from the disk and not
    // from the module's state.
    auto db = Dao::Database::Open(Path());
    const Dao::TableDef def = db->TableDefGet("Alerts");
    QStringList names;
    // Each field becomes name:type:size, so one comparison covers them all in their order.
    // FrequencyHz:16:8, for example, is an eight-byte number, which frequencies beyond 32 bits
    // need.
    for (const Dao::FieldDef& f : def.fields)
        names << f.sName + ":" + QString::number(int(f.type)) + ":" + QString::number(f.iSize);
    EXPECT_EQ(names, QStringList({"AlertNumber:4:4", "DateTime:10:18", "Callsign:10:15", "FrequencyHz:16:8",
                                  "Mode:10:8", "Prefix:10:7", "Country:10:30", "Heading:6:4", "Spotter:10:15",
                                  "NeededBands:10:255", "NeedStatus:3:2", "Flags:3:2", "Comment:10:255"}));
    // The counter gives the rows their order, and the trim cuts by it, so it must be numbered by
    // the engine and be the primary key.
    EXPECT_TRUE(def.fields.first().bAutoIncrement);
    ASSERT_EQ(def.indexes.size(), 1);
    EXPECT_EQ(def.indexes.first().sName, "IAlert");
    EXPECT_TRUE(def.indexes.first().bPrimary);
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

// Opening also repairs: a file without the table gets it, and one with the older layout is
// converted in place with its rows kept.
TEST_F(AlertHistoryTest, AnOldFileGetsItsTableOrItsWiderModeFieldWithTheValuesKept)
{
    {
        // A valid database that holds just a foreign table, so the open has to look for Alerts
        // itself and not only for the file.
        auto db = Dao::Database::Create(Path());
        db->TableCreate({"Other", {Dao::FieldDef::Long("X")}, {}});
    }
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());  // no table: made
    MAlerts::AlertDatabaseClose();
    QFile::remove(Path());

    {
        auto db = Dao::Database::Create(Path());
        // The older layout differs in three places: Mode takes 4 characters instead of 8,
        // FrequencyHz is a Long, and there is a further TempMode field that the open has to
        // remove.
        db->TableCreate({"Alerts",
                         {Dao::FieldDef::Counter("AlertNumber"), Dao::FieldDef::Text("DateTime", 18),
                          Dao::FieldDef::Text("Callsign", 15), Dao::FieldDef::Long("FrequencyHz"),
                          Dao::FieldDef::Text("Mode", 4), Dao::FieldDef::Text("Prefix", 7),
                          Dao::FieldDef::Text("Country", 30), Dao::FieldDef::Single("Heading"),
                          Dao::FieldDef::Text("Spotter", 15), Dao::FieldDef::Text("NeededBands", 255),
                          Dao::FieldDef::Integer("NeedStatus"), Dao::FieldDef::Integer("Flags"),
                          Dao::FieldDef::Text("Comment", 255), Dao::FieldDef::Text("TempMode", 3)},
                         {Dao::IndexDef::FromFieldList("IAlert", "AlertNumber", true, true)}});
        // AlertNumber is left out because the counter fills it. RTTY uses the old Mode field to
        // its full four characters, so a value cut in the conversion would show.
        db->Execute("INSERT INTO [Alerts] ([DateTime], [Callsign], [FrequencyHz], [Mode], [Prefix], [Country], "
                    "[Heading], [Spotter], [NeededBands], [NeedStatus], [Flags], [Comment]) "
                    "VALUES ('2014-03-05 17:42', 'QC2ABC', 7025000, 'RTTY', 'DL', 'Germany', 12, 'QB7XYZ', '', 2, 0, '')");
    }
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    EXPECT_EQ(WalkBack(), QStringList({"QC2ABC"}));
    AlertRef row;
    ASSERT_TRUE(MAlerts::AlertHistoryMoveLast());
    ASSERT_TRUE(MAlerts::AlertHistoryGet(row));
    EXPECT_EQ(row->sMode, "RTTY");
    EXPECT_EQ(row->dWhen, QDateTime(QDate(2014, 3, 5), QTime(17, 42), Qt::UTC));
    // The widened field takes a mode of eight characters.
    auto spot = Spot("QC3DEF");
    spot->sMode = "OLIVIA16";
    EXPECT_TRUE(MAlerts::AlertHistoryAdd(*spot));
    MAlerts::AlertDatabaseClose();

    auto db = Dao::Database::Open(Path());
    const Dao::TableDef def = db->TableDefGet("Alerts");
    // Checked in the file after the close: Mode went from 4 to 8, and the TempMode field is gone.
    EXPECT_EQ(def.Field("Mode").iSize, 8);
    EXPECT_FALSE(def.HasField("TempMode"));
}

// Texts too long for their field are cut and the spot is stored; the append does not fail over
// them.
TEST_F(AlertHistoryTest, AStoredSpotReadsBackWithItsFieldsCutToSize)
{
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    auto spot = Spot("QC2ABCDEFGHIJKLMNOPQ");  // 20 characters
    spot->lFreqHz = 24048000000;              // the 12 mm band, beyond 32 bits
    // 300 characters go in and the field holds 255, so the last 45 are lost.
    spot->sComment = QString(300, 'c');
    ASSERT_TRUE(MAlerts::AlertHistoryAdd(*spot));

    AlertRef row;
    ASSERT_TRUE(MAlerts::AlertHistoryMoveLast());
    ASSERT_TRUE(MAlerts::AlertHistoryGet(row));
    // The first 15 of the 20 characters, the size of the Callsign field.
    EXPECT_EQ(row->sCallsign, "QC2ABCDEFGHIJKL");
    EXPECT_EQ(row->lFreqHz, 24048000000);
    EXPECT_EQ(row->dWhen, spot->dWhen);
    EXPECT_EQ(row->sMode, "CW");
    EXPECT_EQ(row->sPrefix, "DL");
    EXPECT_EQ(row->sCountry, "Germany");
    EXPECT_FLOAT_EQ(row->xHeading, 45.5f);
    EXPECT_EQ(row->sSpotter, "QB7XYZ");
    EXPECT_EQ(row->sNeededBands, "Phone CW+ 20*");
    EXPECT_EQ(row->iNeedStatus, Alert::NeedNeeded);
    EXPECT_EQ(row->iFlags, Alert::FlagNeededBand | Alert::FlagWorked);
    EXPECT_EQ(row->sComment, QString(255, 'c'));
    EXPECT_EQ(row->iBandIndex, 0);  // members the table does not hold keep their reset values
}

// The date is kept as text, so a file can hold forms the program does not write itself. Reading
// must give a date for each of them rather than fail the row.
TEST_F(AlertHistoryTest, OddDateTextsReadBackAsTheirFallbacks)
{
    // Older texts are UTC whatever the local clock does: the hour a spring change skips reads as written.
    const QByteArray oldTz = qgetenv("TZ");
    // In New York the clock goes from 2:00 to 3:00 on 8 March 2026, so 2:30, 2:45 and 2:59 do not
    // exist there as local times. A reader that went through local time would shift them.
    qputenv("TZ", "America/New_York");
    // The C library reads TZ again only when told to; setting the variable alone might leave the
    // old zone in use.
    tzset();
    // Runs on each way out, also when an ASSERT returns early, so later tests do not inherit the
    // zone. A null value means TZ was not set at all, which differs from set but empty.
    const auto restoreTz = qScopeGuard([&] {
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
    });
    // This open and close serve just to make the file and its table; the odd texts then go in by
    // SQL, since an append writes its text from a QDateTime.
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    MAlerts::AlertDatabaseClose();
    {
        auto db = Dao::Database::Open(Path());
        for (const char* text : {"2014-03-05 17:42", "not a date", "2014-13-05 17:42", "3/5/2014 5:42 PM",
                                 "3/8/2026 2:30", "3/8/2026 2:45 AM", "8.3.2026 2:59"})
            db->Execute("INSERT INTO [Alerts] ([DateTime], [Callsign], [FrequencyHz], [Mode], [Prefix], [Country], "
                        "[Heading], [Spotter], [NeededBands], [NeedStatus], [Flags], [Comment]) "
                        "VALUES (?, 'Q', 0, '', '', '', 0, '', '', 0, 0, '')",
                        {QString::fromLatin1(text)});
    }
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    QList<QDateTime> read;
    ASSERT_TRUE(MAlerts::AlertHistoryMoveLast());
    while (!MAlerts::AlertHistoryBOF()) {
        AlertRef a;
        ASSERT_TRUE(MAlerts::AlertHistoryGet(a));
        // The walk goes from newest to oldest; prepending turns it round, so read[n] belongs to
        // the n-th text inserted above.
        read.prepend(a->dWhen);
        MAlerts::AlertHistoryMovePrevious();
    }
    ASSERT_EQ(read.size(), 7);
    EXPECT_EQ(read[0], QDateTime(QDate(2014, 3, 5), QTime(17, 42), Qt::UTC));
    // A text that holds no date at all falls back to this day, another one than the ISO form with
    // an impossible month below gets.
    EXPECT_EQ(read[1], QDateTime(QDate(1899, 12, 29), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(read[2], QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC));  // the ISO routine's fallback
    // With slashes the month comes first, and PM makes 5:42 into 17:42.
    EXPECT_EQ(read[3], QDateTime(QDate(2014, 3, 5), QTime(17, 42), Qt::UTC));
    EXPECT_EQ(read[4], QDateTime(QDate(2026, 3, 8), QTime(2, 30), Qt::UTC));
    EXPECT_EQ(read[5], QDateTime(QDate(2026, 3, 8), QTime(2, 45), Qt::UTC));
    // With dots the day comes first: 8.3.2026 is 8 March, not 3 August.
    EXPECT_EQ(read[6], QDateTime(QDate(2026, 3, 8), QTime(2, 59), Qt::UTC));
}

// The history window reads backwards while new spots come in. An append must not move the read
// position, or the window would repeat rows or jump to the new ones.
TEST_F(AlertHistoryTest, AppendsDuringABackwardsReadKeepTheReadPosition)
{
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    for (int i = 1; i <= 5; ++i)
        MAlerts::AlertHistoryAdd(*Spot(QString("QC%1A").arg(i)));

    QStringList calls;
    ASSERT_TRUE(MAlerts::AlertHistoryMoveLast());
    while (!MAlerts::AlertHistoryBOF()) {
        AlertRef a;
        ASSERT_TRUE(MAlerts::AlertHistoryGet(a));
        calls << a->sCallsign;
        if (calls.size() == 2)  // cluster text arrives while the window pumps messages
            for (int i = 6; i <= 8; ++i)
                MAlerts::AlertHistoryAdd(*Spot(QString("QC%1A").arg(i)));
        // True also for the step from the oldest row to BOF, so any false here is a failure.
        ASSERT_TRUE(MAlerts::AlertHistoryMovePrevious());
    }
    // After QC4A the three new rows lie behind the reader, so the walk goes on with QC3A and does
    // not show them; the fresh walk below finds all eight.
    EXPECT_EQ(calls, QStringList({"QC5A", "QC4A", "QC3A", "QC2A", "QC1A"}));
    EXPECT_EQ(WalkBack().size(), 8);
}

TEST_F(AlertHistoryTest, AnEmptyTableHasNothingToRead)
{
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    // Starts as a real record, so the null check below proves that a failed read clears what the
    // caller passed in.
    AlertRef a = Spot("X");
    EXPECT_FALSE(MAlerts::AlertHistoryMoveLast());
    EXPECT_TRUE(MAlerts::AlertHistoryBOF());
    EXPECT_FALSE(MAlerts::AlertHistoryGet(a));
    EXPECT_EQ(a, nullptr);
    EXPECT_FALSE(MAlerts::AlertHistoryMovePrevious());
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

// An append joins an open batch, which is committed at 200 rows, after a short wait, or at close.
// The three parts of the test take these in turn.
TEST_F(AlertHistoryTest, AppendsAreCommittedInBatchesAndAtClose)
{
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    for (int i = 0; i < 199; ++i)
        MAlerts::AlertHistoryAdd(*Spot("QC2ABC"));
    // 199 rows are appended and another reader still sees none; the next one fills the batch and
    // commits all 200 together.
    EXPECT_EQ(CommittedRows(), 0);
    MAlerts::AlertHistoryAdd(*Spot("QC2ABC"));
    EXPECT_EQ(CommittedRows(), 200);

    MAlerts::AlertHistoryAdd(*Spot("QC2ABC"));
    EXPECT_EQ(CommittedRows(), 200);
    // qWait keeps the event loop running, which a plain sleep would not, so a delayed commit on
    // this thread gets its turn.
    QTest::qWait(1300);  // a lone spot is stored within a second or so
    EXPECT_EQ(CommittedRows(), 201);

    MAlerts::AlertHistoryAdd(*Spot("QC2ABC"));
    MAlerts::AlertDatabaseClose();
    // The row appended just before the close was still pending; closing stores it too.
    EXPECT_EQ(CommittedRows(), 202);
}

TEST_F(AlertHistoryTest, TrimKeepsTheNewestRowsByNumber)
{
    struct Case {
        int rows;
        int n;
        QStringList kept;
    };
    // The rows are called QC1A to QC5A in the order of their numbers, so kept lists the highest n
    // numbers, newest first.
    const Case cases[] = {
        {5, 5, {"QC5A", "QC4A", "QC3A", "QC2A", "QC1A"}},  // as many rows as kept: nothing goes
        {5, 1, {"QC5A"}},                                  // the history window's clear
        {5, 0, {}},
        {5, 3, {"QC5A", "QC4A", "QC3A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Starting without a file makes the numbers begin at 1 in each case. This relies on the
        // close at the end of the previous turn.
        QFile::remove(Path());
        ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
        for (int i = 1; i <= c.rows; ++i)
            MAlerts::AlertHistoryAdd(*Spot(QString("QC%1A").arg(i)));
        // Five rows do not fill a batch, so the trim also has to deal with rows that were appended
        // but not yet committed.
        EXPECT_TRUE(MAlerts::AlertHistoryTrim(c.n));
        EXPECT_EQ(WalkBack(), c.kept);
        MAlerts::AlertDatabaseClose();
    }
}

// The trim works on the highest number and does not count rows, so after gaps fewer rows stay than
// asked for.
TEST_F(AlertHistoryTest, TrimAfterGapsCutsByNumberAndCloseTrimsToTheSetting)
{
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    for (int i = 1; i <= 15; ++i)
        MAlerts::AlertHistoryAdd(*Spot(QString("QC%1A").arg(i)));
    // The rows must be committed before the second connection can see and delete them.
    MAlerts::AlertHistoryFlush();
    {
        auto db = Dao::Database::Open(Path());
        // Leaves 1 to 5 and 11 to 15: ten rows, with 15 still the highest number.
        db->Execute("DELETE FROM [Alerts] WHERE [AlertNumber] BETWEEN 6 AND 10");
    }
    EXPECT_TRUE(MAlerts::AlertHistoryTrim(8));  // cut at 15 - 8: five rows stay
    EXPECT_EQ(WalkBack(), QStringList({"QC15A", "QC14A", "QC13A", "QC12A", "QC11A"}));

    // A count beyond 16 bits, possible only by editing the option file, still trims.
    TavoInfo::Current().lSpotsSaved = 40000;
    MAlerts::AlertDatabaseClose();
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    // 15 - 40000 lies below the first number, so the close removed nothing.
    EXPECT_EQ(WalkBack().size(), 5);
    TavoInfo::Current().lSpotsSaved = 2;
    MAlerts::AlertDatabaseClose();
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    // The close cut at 15 - 2 = 13, which leaves 14 and 15.
    EXPECT_EQ(WalkBack(), QStringList({"QC15A", "QC14A"}));
}

// The close's trim gives the room of the rows it removed back to the disk, and so does the history
// window's clear; the history goes on in the smaller file.
TEST_F(AlertHistoryTest, ATrimGivesTheRoomOfItsRowsBack)
{
    // As many as are stored, so the first close removes nothing and the file is measured at its
    // full size.
    TavoInfo::Current().lSpotsSaved = 3000;
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    for (int i = 1; i <= 3000; ++i) {
        AlertRef spot = Spot(QString("QC%1A").arg(i));
        spot->sComment = QString(200, QLatin1Char('x'));
        MAlerts::AlertHistoryAdd(*spot);
    }
    MAlerts::AlertDatabaseClose();
    const qint64 full = QFileInfo(Path()).size();
    ASSERT_GT(full, 600 * 1024);

    TavoInfo::Current().lSpotsSaved = 500;
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    MAlerts::AlertHistoryAdd(*Spot("QD1A"));
    MAlerts::AlertDatabaseClose();
    // The new row is number 3001 and the cut is at 3001 - 500 = 2501. About a sixth of the rows
    // stay, so the file falls below a quarter only if the freed room is really given back.
    EXPECT_LT(QFileInfo(Path()).size(), full / 4);
    EXPECT_FALSE(QFile::exists(Path() + "-journal"));
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    const QStringList kept = WalkBack();
    ASSERT_EQ(kept.size(), 500);
    EXPECT_EQ(kept.first(), "QD1A");
    // Number 2502, the first above the cut; with QD1A as 3001 that makes 500 rows.
    EXPECT_EQ(kept.last(), "QC2502A");

    EXPECT_TRUE(MAlerts::AlertHistoryTrim(1));
    // An append right after the trim must still work and get a higher number than the row that was
    // kept.
    MAlerts::AlertHistoryAdd(*Spot("QD2A"));
    EXPECT_EQ(WalkBack(), QStringList({"QD2A", "QD1A"}));
    MAlerts::AlertDatabaseClose();
    EXPECT_LT(QFileInfo(Path()).size(), 64 * 1024);
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

TEST_F(AlertHistoryTest, NothingIsStoredWhileClosedOrWhenNoSpotsAreKept)
{
    // With the database closed, Add and Trim count as done and return true: having no history is
    // not an error for the caller, and no file is made.
    EXPECT_TRUE(MAlerts::AlertHistoryAdd(*Spot("QC1A")));
    EXPECT_TRUE(MAlerts::AlertHistoryTrim(1));
    EXPECT_FALSE(QFile::exists(Path()));

    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    MAlerts::AlertHistoryAdd(*Spot("QC1A"));
    TavoInfo::Current().lSpotsSaved = 0;
    // Keeping none makes Add a successful no-op. The row stored before the setting changed stays
    // until the close.
    EXPECT_TRUE(MAlerts::AlertHistoryAdd(*Spot("QC2A")));
    EXPECT_EQ(WalkBack(), QStringList({"QC1A"}));
    MAlerts::AlertDatabaseClose();  // keeping none deletes every row
    EXPECT_EQ(CommittedRows(), 0);
}

// AlertRecentAdd feeds both the ring in memory and the table: the ring forgets old spots, the
// table has them all.
TEST_F(AlertHistoryTest, TheRingAppendsEverySpotItTakes)
{
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    for (int i = 1; i <= 30; ++i)
        MAlerts::AlertRecentAdd(Spot(QString("QC%1A").arg(i)));
    const MAlerts::RecentRing& ring = MAlerts::Recent();
    EXPECT_EQ(ring.iRecentCount, 25);
    // 30 spots in 25 places: the 26th goes where the first was, so the 30th overwrites QC5A in
    // place 5, and QC6A in place 6 is now the oldest.
    EXPECT_EQ(ring.iRecentLast, 5);
    EXPECT_EQ(ring.oRecentAlerts[5]->sCallsign, "QC30A");
    EXPECT_EQ(ring.oRecentAlerts[6]->sCallsign, "QC6A");
    EXPECT_EQ(WalkBack().size(), 30);
}

TEST_F(AlertHistoryTest, AFailingAppendShowsOnTheStatusLineOnceAndNoBox)
{
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    auto bad = Spot("QC2ABC");
    // The NeedStatus field takes at most 32767, so the engine refuses the row; this makes an
    // append fail without harm to the file.
    bad->iNeedStatus = 100000;  // no 16-bit value
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(MAlerts::AlertHistoryAdd(*bad));
    EXPECT_TRUE(MAlerts::AlertHistoryAdd(*Spot("QC3DEF")));
    EXPECT_FALSE(MAlerts::AlertHistoryAdd(*bad));  // reported again after one went through
    // A refused append leaves nothing of its row behind and does not stop the good one after it.
    EXPECT_EQ(WalkBack(), QStringList({"QC3DEF"}));
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    ASSERT_EQ(statusLines.size(), 1);  // the same text twice in a row is shown once
    EXPECT_TRUE(statusLines.first().startsWith("Can't add to alert history database: Call = 'QC2ABC' "
                                               "Time = '2026-03-10 12:00'"))
        << statusLines.first().toStdString();
}

// Spots that find the disk full say so on the status line, and so does the batch that could not be
// stored: the full disk is named, not only that the engine undid the batch.
TEST_F(AlertHistoryTest, AFullDiskIsNamedOnTheStatusLine)
{
    FullDisk disk;
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    // One stored spot while there is room makes sure that the failures below come from appending,
    // not from making the file or its table.
    MAlerts::AlertHistoryAdd(*Spot("QC1ABC"));
    MAlerts::AlertHistoryFlush();
    disk.Fill();
    // A different minute each time gives each failure a text of its own, so the rule that hides a
    // repeated line does not hide them.
    for (int i = 0; i < 50; ++i)
        MAlerts::AlertHistoryAdd(*Spot("QC2ABC", i));
    // Tries to commit what is pending while the disk is still full, which is the batch's own
    // failure.
    MAlerts::AlertHistoryFlush();
    // Room is given back before the first check, so an ASSERT that ends the test early still lets
    // TearDown close the database.
    disk.Free();
    ASSERT_FALSE(statusLines.isEmpty());
    for (const QString& line : statusLines)
        EXPECT_TRUE(line.endsWith("(3026) Not enough space on disk.")) << line.toStdString();
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    MAlerts::AlertDatabaseClose();
}

TEST_F(AlertHistoryTest, AFileOfAnotherFormatIsReportedInOneBox)
{
    TestSupport::WriteBytes(Path(), "Standard Jet DB not ours");
    // Opening reports by a box, unlike appending, which uses the status line; a file that cannot
    // be read leaves the database closed.
    EXPECT_FALSE(MAlerts::AlertDatabaseOpen());
    EXPECT_FALSE(MAlerts::AlertDatabaseIsOpen());
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records().first().title, "Open Alert Database");
    EXPECT_TRUE(ui.ui.Records().first().text.startsWith("Can't open alert history database."));
}
