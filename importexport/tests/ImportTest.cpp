// The import run driven as an operator drives it, through the scripted Ui: the options wizard and its
// summary, the file, duplicates ignored or replacing, the review of an entry that fails its checks,
// the LoTW refusal and the result box that accounts for every record.

#include "core/LogEntryDefaults.h"
#include "importexport/ADIFOut.h"
#include "importexport/ImportDriver.h"
#include "importexport/ImportOptions2.h"
#include "importexport/ImportOptions3.h"
#include "importexport/MImport.h"
#include "importexport/TextFormat.h"
#include "importexport/tests/ADIFFixture.h"
#include "testsupport/FullDisk.h"
#include "testsupport/StuckFifo.h"

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <sqlite3.h>
#include <unistd.h>

namespace ADIFTest {
namespace {

const QByteArray kSmall =
    "Small test log\r\n<ADIF_VER:5>3.1.6 <EOH>\r\n"
    "<CALL:4>K1AB <QSO_DATE:8>20240501 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n"
    "<CALL:4>W2CD <QSO_DATE:8>20240502 <TIME_ON:4>1300 <FREQ:5>7.180 <MODE:3>SSB <EOR>\r\n"
    "<CALL:5>VE3EF <QSO_DATE:8>20240503 <TIME_ON:4>1400 <FREQ:6>21.074 <MODE:3>FT8 <EOR>\r\n";

// A CW record at 1200 (one whose date no calendar has fails its checks and goes to review).
QByteArray Record(const QByteArray& call, const QByteArray& date, const QByteArray& freq = "14.025")
{
    return Item("CALL", call) + ' ' + Item("QSO_DATE", date) + " <TIME_ON:4>1200 " + Item("FREQ", freq) +
           " <MODE:2>CW <EOR>\r\n";
}

// A record of a whole QSO: address lines and the own station's call beside the QSO's fields.
QByteArray FullRecord(const QByteArray& call, const QByteArray& date, const QByteArray& time, const QByteArray& station)
{
    return Item("CALL", call) + ' ' + Item("QSO_DATE", date) + ' ' + Item("TIME_ON", time) +
           " <FREQ:6>14.025 <MODE:2>CW " + Item("NAME", "Operator of " + call) + ' ' +
           Item("QTH", "Springfield") + ' ' + Item("COMMENT", "worked " + call + " on a long evening of CW") + ' ' +
           Item("ADDRESS", "1 Main St, Springfield") + ' ' + Item("STATION_CALLSIGN", station) + " <EOR>\r\n";
}

// count distinct QSOs a minute apart from 00:00 on 1 May 2024, of the calls K0X, K1X, ...: plain ones,
// or whole ones of the own station W1AW.
QByteArray Qsos(int count, bool whole = false)
{
    QByteArray records;
    for (int n = 0; n < count; ++n) {
        const QByteArray call = "K" + QByteArray::number(n) + "X";
        const QByteArray date = QDate(2024, 5, 1).addDays(n / 1440).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray time = QByteArray::number(n % 1440 / 60 * 100 + n % 60).rightJustified(4, '0');
        records += whole ? FullRecord(call, date, time, "W1AW")
                         : Item("CALL", call) + ' ' + Item("QSO_DATE", date) + ' ' + Item("TIME_ON", time) +
                               " <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n";
    }
    return records;
}

// The result's line on QSOs kept with their frequency unknown, for %1 of them.
const QString kUnknown = QStringLiteral(
    "\r\r%1 entries had a frequency the log cannot hold (above 30 GHz, in Hz without a band, or a band without a "
    "frequency): it is unknown, and the frequency and band of the file are in the notes.");

const QString kSummary = QStringLiteral(
    "Import Options:\r\r1) Field defaults are not enabled.\r\r2) Don't set Station Info fields.\r\r"
    "3) Records that duplicate existing log records will be ignored.\r\rIs this correct?");

// Qt's default locale and the C library's set to one locale ("C", "de_DE") for a scope.
class LocaleScope {
public:
    explicit LocaleScope(const char* name)
        : library_((QByteArray(name) == "C" ? QByteArray("C") : QByteArray(name) + ".UTF-8").constData())
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
    bool ok() const { return library_.ok; }

private:
    TestSupport::CLibraryLocaleScope library_;
};

class Import : public Fixture {
protected:
    Import()
    {
        TavoInfo& info = TavoInfo::Current();
        info.sPktBaud = QStringLiteral("9600");  // the option file is written only with it
        info.iImportStationInfoSource = 3;
        info.bImportIgnoreDupes = true;
        logPath = NewLog();
    }

    // Every new row of Tavo (or those the condition on NEW names) fails from now on, as a full disk
    // would make it (a trigger, set up while the log is closed).
    void InsertsFail(const QByteArray& when = QByteArray())
    {
        Close();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(logPath.toUtf8().constData(), &raw), SQLITE_OK);
        const QByteArray trigger = "CREATE TRIGGER NoInsert BEFORE INSERT ON Tavo " +
                                   (when.isEmpty() ? QByteArray() : "WHEN " + when) +
                                   " BEGIN SELECT RAISE(ABORT, 'disk full'); END";
        ASSERT_EQ(sqlite3_exec(raw, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        ASSERT_TRUE(Open(logPath));
    }

    QString logPath;

    // The wizard as it stands (page 3 answered with the given controls), Yes to the summary, the file.
    void Answer(const QString& path, const QString& page3 = QString())
    {
        scope.ui.PushOK();
        scope.ui.PushOK();
        if (page3.isEmpty())
            scope.ui.PushOK();
        else
            scope.ui.PushText(page3);
        scope.ui.PushYes();
        scope.ui.PushText(path);
    }

    // The texts of the boxes with a title.
    QStringList Boxes(const QString& title) const
    {
        QStringList texts;
        for (const Ui::Record& r : scope.ui.Records())
            if (r.title == title && r.style >= 0)
                texts << r.text;
        return texts;
    }
    // The last result box of an import.
    QString Result(const QString& title = QStringLiteral("Import ADIF file")) const
    {
        const QStringList results = Boxes(title);
        return results.isEmpty() ? QString() : results.last();
    }
    QString CabrilloResult() const { return Result(QStringLiteral("Import Cabrillo file")); }

    // Imports a file of the type, each entry sent to review answered alike (skipped, or included as it
    // stands); the entries reviewed, with their reason.
    QStringList ImportReviewing(const QString& path, int type = ImportDriver::TypeADIF,
                                int answer = ImportDriver::ReviewSkip)
    {
        QStringList reviewed;
        ImportDriver driver(type);
        driver.Review = [&](LogEntry& entry) {
            reviewed << entry.x_callsign + ": " + window.LastComment();
            return answer;
        };
        Answer(path);
        EXPECT_TRUE(driver.Run());
        return reviewed;
    }

    // Imports a file into the emptied log; the entries sent to review (and skipped), with their reason.
    QStringList ImportIntoEmptyLog(const QString& path)
    {
        Db().Execute(QStringLiteral("DELETE FROM Tavo"));
        scope.ui.ClearRecords();
        return ImportReviewing(path);
    }

    // Exports every QSO of the log to a file.
    void ExportLog(const QString& path)
    {
        LogRecords all;
        ASSERT_TRUE(all.SelectRecordsAll(&Db(), LogRecords::SelectSnapshot));
        ADIFOut writer;
        QString name = path;
        ASSERT_TRUE(writer.ADIFOpenFile(name, QStringLiteral("ADIF Filename")));
        LogEntry e;
        for (bool ok = all.MoveFirst(); ok && !all.IsEOF(); ok = all.MoveNext())
            ASSERT_TRUE(all.EntryLoadCurrent(e) && writer.ADIFExportNext(e));
        ASSERT_TRUE(writer.ADIFCloseFile());
    }

    // The records of an export of the log to a file of the data folder, after its header.
    QByteArray ExportedRecords(const QString& name)
    {
        const QString path = DataPath(name);
        ExportLog(path);
        const QByteArray bytes = TestSupport::ReadBytes(path);
        return bytes.mid(bytes.indexOf("<EOH>"));
    }
};

// The result and the questions name the file as it is called: two names that differ in case are two files.
TEST_F(Import, SmallFileIsAddedThenItsDuplicatesIgnored)
{
    const QString path = WriteFile(QStringLiteral("Small.adi"), kSmall);
    TavoInfo::Current().bEuroDate = true;  // held off during the run, then back
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Boxes(QStringLiteral("Import Options OK?")), QStringList{kSummary});
    EXPECT_EQ(Result(), "3 entries added from 'Small.adi'.");
    EXPECT_EQ(Rows("SELECT Call, Date, Time, Frequency, Mode FROM Tavo ORDER BY TavoIndex"),
              "K1AB|20240501|1200|14025|CW / W2CD|20240502|1300|7180|SSB / VE3EF|20240503|1400|21074|FT8");
    EXPECT_EQ(window.modes.first(), 11);
    EXPECT_EQ(window.modes.last(), 3);
    EXPECT_TRUE(TavoInfo::Current().bEuroDate);

    scope.ui.ClearRecords();
    Answer(path);
    scope.ui.PushOK();  // the first entry is already in the log: go on
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Boxes(QStringLiteral("Import File")),
              QStringList{"The first entry from 'Small.adi' is already in the log.\r\n\r\n"
                          "Date/Time/Call/Frequency/Mode\r\n\r\n05/01/24 - 1200 - K1AB - 14.025 - CW\r\n\r\n"
                          "Select OK to continue importing or select Cancel to quit."});
    EXPECT_EQ(Result(), "0 entries added from 'Small.adi'.\r\r3 duplicate entries in file ignored.");
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo"), "3");
}

TEST_F(Import, CancelAtTheFirstDuplicateEndsTheRun)
{
    const QString path = WriteFile(QStringLiteral("small.adi"), kSmall);
    Answer(path);
    MImport::LogImport(MImport::ExportADIF);
    Db().Execute(QStringLiteral("DELETE FROM Tavo WHERE Call = 'VE3EF'"));
    scope.ui.ClearRecords();
    Answer(path);
    scope.ui.PushCancel();
    EXPECT_FALSE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "0 entries added from 'small.adi'.\r\r3 entries not imported after the import was stopped.");
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo"), "2");
}

TEST_F(Import, ReplacingADuplicateKeepsTheOldQsoWhenTheStoreFails)
{
    const QString path = WriteFile(QStringLiteral("small.adi"), kSmall);
    Answer(path);
    MImport::LogImport(MImport::ExportADIF);
    Db().Execute(QStringLiteral("UPDATE Tavo SET Name = 'old'"));

    InsertsFail();
    scope.ui.ClearRecords();
    Answer(path, QStringLiteral("OptionDupesReplace"));
    scope.ui.PushOK();  // the first duplicate
    EXPECT_FALSE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Rows("SELECT TavoIndex, Call, Name FROM Tavo ORDER BY TavoIndex"), "1|K1AB|old / 2|W2CD|old / 3|VE3EF|old");
    EXPECT_EQ(Result(), "0 entries added from 'small.adi'.");
    EXPECT_FALSE(TavoInfo::Current().bImportIgnoreDupes);

    Db().Execute(QStringLiteral("DROP TRIGGER NoInsert"));
    scope.ui.ClearRecords();
    Answer(path, QStringLiteral("OptionDupesReplace"));
    scope.ui.PushOK();
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "0 entries added from 'small.adi'.\r\r3 duplicate entries in file replaced existing entries.");
    EXPECT_EQ(Rows("SELECT Call, Name FROM Tavo ORDER BY TavoIndex"), "K1AB| / W2CD| / VE3EF|");
}

TEST_F(Import, AFullDiskEndsTheRunWithTheCountsOfWhatTheLogHolds)
{
    FullDisk disk;
    Close();
    ASSERT_TRUE(Open(logPath));  // now through the disk that runs full
    // The disk runs full after the first batch is committed, once 50 more QSOs are stored.
    constexpr int batch = ImportDriver::kBatch;
    struct FillingWindow : LogDbTest::RecordingWindow {
        FullDisk* disk = nullptr;
        void LogComment(const QString& text, int bits) override
        {
            RecordingWindow::LogComment(text, bits);
            if (text == QString::number(batch + 50) + QLatin1String(" entries added"))
                disk->Fill();
        }
    } filling;
    filling.disk = &disk;
    LogWindowLink::Install(&filling);

    // With 200 QSOs more a store fails half-way through the second batch; with 50 more the last commit
    // fails.
    for (const int qsos : {batch + 200, batch + 50}) {
        const QString path = WriteFile(QStringLiteral("big.adi"), "<EOH>\r\n" + Qsos(qsos));
        Db().Execute(QStringLiteral("DELETE FROM Tavo"));
        scope.ui.ClearRecords();
        ImportDriver driver(ImportDriver::TypeADIF);
        Answer(path);
        driver.Run();
        disk.Free();

        EXPECT_GT(disk.RefusedWrites(), 0) << qsos;
        EXPECT_EQ(Result(), QString::number(batch) + " entries added from 'big.adi'.\r\r"
                            "The import stopped because the log could not be written: Not enough space on disk.\r\r"
                            "The log holds " + QString::number(batch) + " QSOs; the entries read after its last save were not kept.")
            << qsos;
        EXPECT_EQ(driver.counts.lAdded, batch) << qsos;
        EXPECT_EQ(Rows("SELECT count(*) FROM Tavo"), QString::number(batch)) << qsos;
    }
    LogWindowLink::Install(&window);
}

// An import killed with SIGKILL after its first commit, half-way through its second batch: the next
// open of the log finds the QSOs of that commit, every one whole, and none of the batch after it.
TEST_F(Import, ARunKilledHalfWayKeepsWhatItCommitted)
{
    constexpr int batch = ImportDriver::kBatch;
    if (TestSupport::KilledRunChild()) {
        struct KillingWindow : LogDbTest::RecordingWindow {
            QString log;
            void LogComment(const QString& text, int bits) override
            {
                RecordingWindow::LogComment(text, bits);
                if (text == QString::number(batch + 500) + QLatin1String(" entries added"))
                    TestSupport::KilledRunHalfWay(log);
            }
        } killing;
        killing.log = logPath;
        LogWindowLink::Install(&killing);
        Answer(WriteFile(QStringLiteral("killed.adi"), "<EOH>\r\n" + Qsos(batch + 1000, true)));
        MImport::LogImport(MImport::ExportADIF);
        _exit(1);  // the run came to its end unkilled
    }
    QString output;
    const QString log = TestSupport::KillHalfWay("Import.ARunKilledHalfWayKeepsWhatItCommitted", &output);
    ASSERT_FALSE(log.isEmpty()) << output.toStdString();
    ASSERT_TRUE(Open(log));
    EXPECT_EQ(Rows("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Rows("SELECT count(*), min(Call), max(TavoIndex) FROM Tavo"),
              QString::number(batch) + "|K0X|" + QString::number(batch));
    EXPECT_EQ(Rows("SELECT count(*) FROM Address JOIN Tavo USING (TavoIndex)"), QString::number(batch));
    EXPECT_EQ(Rows("SELECT count(*) FROM Address"), QString::number(batch));
    Close();
    QDir(QFileInfo(log).absolutePath()).removeRecursively();  // the child's data folder
}

// Each QSO is saved in a savepoint inside its batch. The engine journals that savepoint too; its
// journal stays in memory, so an import writes the log and the log's journal and nothing else.
TEST_F(Import, SavesInsideABatchWriteNoTemporaryFile)
{
    FullDisk disk;
    Close();
    ASSERT_TRUE(Open(logPath));
    const QString path = WriteFile(QStringLiteral("whole.adi"), "<EOH>\r\n" + Qsos(3000, true));
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "3000 entries added from 'whole.adi'.");
    EXPECT_EQ(Rows("SELECT count(*), count(DISTINCT InfoIndex) FROM Tavo"), "3000|1");
    EXPECT_EQ(Rows("SELECT count(*) FROM Address"), "3000");
    EXPECT_EQ(disk.TemporaryWrites(), 0);
}

// The work of a save does not grow with the log. With the engine's cache cut to a few pages, each
// page a save visits is read from the file: an import into a log of 50,000 QSOs reads at most a path
// down each b-tree it writes (the QSO's row and its eight indexes, none deeper than three levels) and
// the duplicate search's, never a walk over the log.
TEST_F(Import, ASaveInALargeLogReadsOnlyThePagesItsIndexesLeadTo)
{
    FullDisk disk;
    Close();
    ASSERT_TRUE(Open(logPath));
    Db().Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) "
        "INSERT INTO Tavo ([Date], [Time], [When], [Call], [Frequency], [Mhz], [Mode], [Prefix]) "
        "SELECT 20200101 + i % 28, i % 1440 / 60 * 100 + i % 60, (20200101 + i % 28) * 100000.0 + i % 1440, "
        "'W' || i || 'Z', 14025, 14, 'CW', 'W' FROM n"));
    Db().Execute(QStringLiteral("PRAGMA cache_size = 16"));
    const int before = disk.DatabaseReads();
    Answer(WriteFile(QStringLiteral("few.adi"), "<EOH>\r\n" + Qsos(200, true)));
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "200 entries added from 'few.adi'.");
    EXPECT_LT(double(disk.DatabaseReads() - before) / 200, 40);
}

// A QSO whose save fails after its address row and a new own-station row were written leaves
// nothing of itself; the QSOs saved before it in the same batch stay.
TEST_F(Import, AFailedSaveInsideABatchLeavesNothingOfItsQso)
{
    InsertsFail("NEW.Call = 'K9FAIL'");
    const QString path = WriteFile(QStringLiteral("fail.adi"), "<EOH>\r\n" + Qsos(3, true) +
                                                                   FullRecord("K9FAIL", "20240601", "1200", "W9ZZ") +
                                                                   Qsos(1, true));
    Answer(path);
    EXPECT_FALSE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "3 entries added from 'fail.adi'.");
    EXPECT_EQ(Rows("SELECT Call FROM Tavo ORDER BY TavoIndex"), "K0X / K1X / K2X");
    EXPECT_EQ(Rows("SELECT count(*) FROM Address WHERE TavoIndex IN (SELECT TavoIndex FROM Tavo)"), "3");
    EXPECT_EQ(Rows("SELECT count(*) FROM Address"), "3");
    EXPECT_EQ(Rows("SELECT MyCall FROM StationInfo"), "W1AW");
}

TEST_F(Import, ReviewSkipAndStopThroughTheUi)
{
    const QString path = WriteFile(QStringLiteral("review.adi"),
                                   Record("K1BAD", "20241345") + Record("K2OK", "20240501") + Record("K3BAD", "20241345") +
                                       Record("K4OK", "20240502") + Record("K5OK", "20240503"));
    Answer(path);
    scope.ui.PushNo();      // skip K1BAD
    scope.ui.PushCancel();  // stop at K3BAD
    EXPECT_FALSE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Rows("SELECT Call FROM Tavo"), "K2OK");
    EXPECT_EQ(Result(), "1 entries added from 'review.adi'.\r\r1 entries skipped in review.\r\r"
                        "3 entries not imported after the import was stopped.");
    const QStringList reviews = Boxes(QStringLiteral("Import Review"));
    ASSERT_EQ(reviews.size(), 2);
    EXPECT_TRUE(reviews[0].contains("K1BAD")) << qPrintable(reviews[0]);
    EXPECT_TRUE(window.Commented("1 entries added", 0));  // after the reviewed entry
    EXPECT_TRUE(window.modes.contains(7));
}

TEST_F(Import, ReviewIncludeStoresTheCorrectedEntry)
{
    const QString path = WriteFile(QStringLiteral("review.adi"), Record("K1BAD", "20241345") + Record("K2OK", "20240501"));
    ImportDriver driver(ImportDriver::TypeADIF);
    QStringList shown;
    driver.Review = [&](LogEntry& entry) {
        shown << entry.x_callsign;
        if (shown.size() == 2)  // the first Include changed nothing: the entry comes back
            entry.x_qsodate = QStringLiteral("05/09/24");
        return int(ImportDriver::ReviewInclude);
    };
    Answer(path);
    EXPECT_TRUE(driver.Run());
    EXPECT_EQ(shown, QStringList({"K1BAD", "K1BAD"}));
    EXPECT_EQ(Rows("SELECT Call, Date FROM Tavo ORDER BY TavoIndex"), "K1BAD|20240509 / K2OK|20240501");
    EXPECT_EQ(driver.counts.lAdded, 2);
}

TEST_F(Import, LoTWFileIsRefusedBeforeAnythingIsStored)
{
    const QString path =
        WriteFile(QStringLiteral("lotw.adi"), "ARRL Logbook of the World Status Report\r\n<PROGRAMID:4>LoTW\r\n<EOH>\r\n" +
                                                  Record("K1AB", "20240501"));
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Boxes(QStringLiteral("Import ADIF file")),
              QStringList({"Can't import the file \"lotw.adi\" as ADIF, this file is a LoTW file.\r\n\r\n"
                           "Please use the Import/LoTW menu items to validate and apply the records in this file.",
                           "0 entries added from 'lotw.adi'."}));
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo"), "0");
}

// The file of every import type is looked at before it is opened: one that is no regular file (a FIFO,
// whose open would wait for a writer) is refused as a folder is, the dialog comes back, and the log is
// left as it was.
TEST_F(Import, EveryImportTypeRefusesAFileThatIsNoRegularFile)
{
    Save(Qso("K1AB", "05/01/24", "1200", "14.025", "CW"));
    const QString before = Rows("SELECT * FROM Tavo");
    StuckFifo fifo(DataPath(QStringLiteral("pipe.adi")));
    ASSERT_FALSE(fifo.Path().isEmpty());
    const struct {
        int type;
        const char* page3;
        const char* heading;
    } cases[] = {
        {ImportDriver::TypeADIF, "", "ADIF Filename"},
        {ImportDriver::TypeText, "", "Brevon Text Filename"},
        {ImportDriver::TypeCTRes, "CQWW", "CT RES Filename"},
        {ImportDriver::TypeCabrillo, "", "Cabrillo Filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        scope.ui.ClearRecords();
        Answer(fifo.Path(), QString::fromLatin1(c.page3));
        EXPECT_FALSE(MImport::LogImport(c.type));
        const QString title = QStringLiteral("Get ") + QString::fromLatin1(c.heading);
        EXPECT_EQ(Boxes(title), QStringList{"'" + fifo.Path() + "' is not a regular file, please choose a file name."});
        const Ui::Record& last = scope.ui.Records().last();
        EXPECT_EQ(last.title + ' ' + QString::number(last.style), title + ' ' + QString::number(Ui::KindOpenFile));
    }
    EXPECT_FALSE(fifo.Opened());
    EXPECT_EQ(Rows("SELECT * FROM Tavo"), before);
}

TEST_F(Import, WizardAnswersAreKeptAfterNoAndACancelledFileDialog)
{
    scope.ui.PushText(QStringLiteral("FieldOptions2"));
    scope.ui.PushText(QStringLiteral("InfoOptions1"));
    scope.ui.PushText(QStringLiteral("OptionDupesReplace,OptionVerify"));
    scope.ui.PushNo();  // the summary: the wizard starts again with these answers
    scope.ui.PushOK();
    scope.ui.PushOK();
    scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushCancel();  // the file dialog
    EXPECT_FALSE(MImport::LogImport(MImport::ExportADIF));

    const QStringList summaries = Boxes(QStringLiteral("Import Options OK?"));
    ASSERT_EQ(summaries.size(), 2);
    EXPECT_EQ(summaries[0], summaries[1]);
    EXPECT_EQ(summaries[1], "Import Options:\r\r1) Field defaults are enabled.\r\r"
                            "2) Set Station Info fields to values defined for imports.\r\r"
                            "3) Records that duplicate existing log records will replace existing records.\r\r"
                            "Is this correct?");
    EXPECT_TRUE(Boxes(QStringLiteral("Import ADIF file")).isEmpty());
    const QByteArray ini = TestSupport::ReadBytes(TavoInfo::OptionFilePath());
    for (const char* key : {"LogImportVerifyGuesses=True", "LogImportIgnoreDupes=False", "LogImportDefaultFields=True",
                            "LogImportStationInfoSource=2"})
        EXPECT_TRUE(ini.contains(key)) << key;
    EXPECT_EQ(window.modes, QList<int>{3});
}

TEST_F(Import, SummaryItemsFollowTheAnswers)
{
    struct Case {
        bool defaults;
        int source;
        bool ignore;
        const char* middle;
    } cases[] = {
        {false, 1, true, "2) Set Station Info fields to current values defined using the \"Options/Station Info\" menu.\r\r"},
        {false, 3, true, "2) Don't set Station Info fields.\r\r"},
        {false, 0, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportDriver::OptionsSummary(c.defaults, c.source, c.ignore),
                  "Import Options:\r\r1) Field defaults are not enabled.\r\r" + QString::fromLatin1(c.middle) +
                      "3) Records that duplicate existing log records will be ignored.\r\rIs this correct?");
}

TEST_F(Import, FieldDefaultsAndStationInfoFillEveryRecord)
{
    TavoInfo& info = TavoInfo::Current();
    info.oLogImportDefaults->sPower = QStringLiteral("100");
    info.oLogImportDefaults->sQTH = QStringLiteral("Boston");
    info.oLogImportStationInfo->sMyCallsign = QStringLiteral("W1AW");
    const QString path = WriteFile(QStringLiteral("small.adi"), kSmall);
    scope.ui.PushText(QStringLiteral("FieldOptions2"));
    scope.ui.PushText(QStringLiteral("InfoOptions1"));
    scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushText(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE Power = 100 AND QTH = 'Boston'"), "3");
    EXPECT_EQ(Rows("SELECT DISTINCT MyCall FROM Tavo JOIN StationInfo ON Tavo.InfoIndex = StationInfo.InfoIndex"), "W1AW");
}

// The current station fills the own-station values a record leaves out only while the record names no
// station or that same one: a record of another station keeps its own values and none of the current
// station's (no IOTA, zone or county of another call).
TEST_F(Import, StationValuesComeFromTheCurrentStationOnlyForItsOwnRecords)
{
    TavoInfo& info = TavoInfo::Current();
    info.iImportStationInfoSource = 1;
    StationInfo& current = *info.oStationInfo;
    current.sMyCallsign = QStringLiteral("W2BBB");
    current.sMyIOTA = QStringLiteral("NA-001");
    current.sMyGrid = QStringLiteral("FN20");
    current.sMyCity = QStringLiteral("Trenton");
    current.sMyState = QStringLiteral("NJ");
    current.sMyCounty = QStringLiteral("Mercer");
    current.sMyCQZone = QStringLiteral("05");
    const QString path = WriteFile(
        QStringLiteral("stations.adi"),
        Record("K1AB", "20240501").replace("<EOR>", Item("STATION_CALLSIGN", "K1AAA") + Item("MY_GRIDSQUARE", "FN42") +
                                                      Item("MY_CITY", "Boston") + Item("MY_DXCC", "291") +
                                                      Item("MY_CNTY", "MA,Middlesex") + "<EOR>") +
            Record("K2AB", "20240502").replace("<EOR>", Item("MY_GRIDSQUARE", "FN21") + "<EOR>") +
            Record("K3AB", "20240503").replace("<EOR>", Item("STATION_CALLSIGN", "w2bbb") +
                                                          Item("MY_CITY", "Princeton") + "<EOR>"));
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Rows("SELECT Call, MyCall, MyIOTA, MyGrid, MyCity, MyCounty, MyState, MyCQZone FROM Tavo "
                   "JOIN StationInfo ON Tavo.InfoIndex = StationInfo.InfoIndex ORDER BY TavoIndex"),
              "K1AB|K1AAA||FN42|Boston|Middlesex|MA|-2 / K2AB|W2BBB|NA-001|FN21|Trenton|Mercer|NJ|5 / "
              "K3AB|w2bbb|NA-001|FN20|Princeton|Mercer|NJ|5");
}

TEST_F(Import, OverlongValuesAreCutToTheirFieldAndCounted)
{
    const QByteArray longName(60, 'N');
    const QString path = WriteFile(
        QStringLiteral("long.adi"),
        "<CALL:4>K1AB <QSO_DATE:8>20240501 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <NAME:60>" + longName +
            " <SRX_STRING:40>1234567890123456789012345678901234567890 <STATE:2>MA <ARRL_SECT:3>EMA <EOR>\r\n" +
            Record("K2OK", "20240502") + "<CALL:4>K3AB <QSO_DATE:8>20240501 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW " +
            Item("SRX_STRING", QByteArray(39, '1') + " 2345") + " <EOR>\r\n");
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "3 entries added from 'long.adi'.\r\r2 entries had values cut to fit their fields.");
    EXPECT_EQ(Rows("SELECT length(ContestIn) <= 40 FROM Tavo WHERE Call = 'K1AB'"), "1");
    // A cut that falls after a blank leaves none at the end.
    EXPECT_EQ(Rows("SELECT ContestIn FROM Tavo WHERE Call = 'K3AB'"), QString(39, '1'));

    // The run cuts what a reader leaves too long whatever the reader, address lines too (the ADIF reader
    // cuts its own): here the own text format's reader, given one address line longer than the field.
    MImport::ImportReader& reader = MImport::Readers().TextImport;
    const MImport::ImportReader textReader = reader;
    const auto restore = qScopeGuard([&reader, textReader] { reader = textReader; });
    reader = [textReader](ImportDriver& driver, LogEntry& entry, bool& bEOF) {
        const bool read = textReader(driver, entry, bEOF);
        entry.x_address(1, QString(99, 'a') + " z");
        return read;
    };
    LogEntry k4ab;
    k4ab.x_qsodate = "05/01/24";
    k4ab.x_qsotime = "1300";
    k4ab.x_callsign = "K4AB";
    k4ab.x_frequency = "14.025";
    k4ab.x_mode = "CW";
    const QString own = WriteFile(QStringLiteral("own.txt"), MImport::TextEntryLine(k4ab).toUtf8() + "\r\n");
    Answer(own);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportText));
    EXPECT_EQ(Rows("SELECT Address1 FROM Address JOIN Tavo ON Address.TavoIndex = Tavo.TavoIndex WHERE Call = 'K4AB'"),
              QString(99, 'a'));
}

// A county is spelled and checked as the county list has it only for a QSO or station of a country of
// that list (or of none named); another country's county is stored as the file gives it, and what does not
// fit the field is cut and counted as other values are.
TEST_F(Import, CountiesOfCountriesWithoutACountyListAreStoredAsGiven)
{
    const auto record = [](const QByteArray& call, const QByteArray& dxcc, const QByteArray& more) {
        return Item("CALL", call) + " <QSO_DATE:8>20240501 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW " +
               Item("DXCC", dxcc) + ' ' + more + " <EOR>\r\n";
    };
    const QString path = WriteFile(
        QStringLiteral("counties.adi"),
        record("OK1AB", "503", Item("STATE", "PHA") + Item("CNTY", "PRAHA-ZAPAD")) +
            record("OK1CD", "503", Item("CNTY", "PHA,Praha-zapad okres 4601")) +
            record("OK1EF", "503", Item("MY_DXCC", "503") + Item("MY_CNTY", "PHA,4601")) +
            record("K1AB", "291", Item("CNTY", "MA,MIDDLESEX") + Item("MY_DXCC", "291") + Item("MY_CNTY", "ma,suffolk")) +
            record("K2AB", "291", Item("STATE", "46") + Item("CNTY", "4601")) +
            record("K3AB", "291", Item("MY_DXCC", "291") + Item("MY_CNTY", "MA,4601")));
    ImportDriver driver(ImportDriver::TypeADIF);
    QStringList reviewed;
    driver.Review = [&](LogEntry& entry) {
        reviewed << entry.x_callsign;
        return int(ImportDriver::ReviewSkip);
    };
    Answer(path);
    EXPECT_TRUE(driver.Run());
    const QString bad = QStringLiteral("County \"4601\" contains illegal character \"4\"");
    EXPECT_EQ(reviewed, QStringList({"K2AB", "K3AB"}));
    EXPECT_TRUE(window.Commented(bad, LogWindowLink::CommentBlink | LogWindowLink::CommentBeep));
    EXPECT_EQ(Boxes(QStringLiteral("Station Info")), QStringList{bad + QLatin1Char('.')});
    EXPECT_EQ(Rows("SELECT Call, [State], County, MyCounty FROM Tavo LEFT JOIN StationInfo "
                   "ON Tavo.InfoIndex = StationInfo.InfoIndex ORDER BY TavoIndex"),
              "OK1AB|PHA|PRAHA-ZAPAD| / OK1CD|PHA|Praha-zapad okres 46| / OK1EF|||4601 / K1AB|MA|Middlesex|Suffolk");
    EXPECT_EQ(driver.counts.lCut, 1);
    EXPECT_EQ(driver.counts.lSkipped, 2);
}

// The reader cuts values to the log's fields and appends NOTES to the notes after COMMENT; the result
// counts every entry that lost something to a field's size, the notes' 100 characters included.
TEST_F(Import, CutsByTheReaderAreCountedAndNotesFollowTheComment)
{
    const QByteArray qso = " <QSO_DATE:8>20240501 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW ";
    const QByteArray longName = "Maximilian Alexander Friedrich-Wilhelm von Hohenzollern";  // 56
    const QByteArray longQth = "Villingen-Schwenningen im Schwarzwald-Baar-Kreis";          // 48
    const QString path = WriteFile(
        QStringLiteral("cut.adi"),
        "<CALL:4>K1AB" + qso + Item("NAME", longName) + ' ' + Item("QTH", longQth) + " <COMMENT:9>nice chat " +
            Item("NOTES", "Met at Dayton.\r\nQSL via bureau.") + " <EOR>\r\n" +
            "<CALL:4>K2CD" + qso + Item("COMMENT", QByteArray(70, 'c')) + ' ' +
            Item("NOTES", "first line of notes\r\nsecond line of notes") + " <EOR>\r\n" +
            "<CALL:4>K3EF" + qso + Item("NOTES", "only\nnotes") + " <EOR>\r\n");
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "3 entries added from 'cut.adi'.\r\r2 entries had values cut to fit their fields.");
    EXPECT_EQ(Rows("SELECT Call, Name, QTH, Notes FROM Tavo ORDER BY TavoIndex"),
              "K1AB|" + longName.left(40) + '|' + longQth.left(40) + "|nice chat Met at Dayton. QSL via bureau. / " +
                  "K2CD|||" + (QByteArray(70, 'c') + " first line of notes second line of notes").left(100) +
                  " / K3EF|||only notes");
}

// A new log, on which no selection was made yet, shows the QSOs just imported.
TEST_F(Import, ANewLogShowsTheImportedQsos)
{
    TavoInfo::Current().bLogAutoSelect = true;
    TavoDB::Get().oMainSelection.reset();
    const QString path = WriteFile(QStringLiteral("new.adi"), "<CALL:4>K1AB <QSO_DATE:8>20240501 <TIME_ON:4>1200 "
                                                              "<FREQ:6>14.025 <MODE:2>CW <EOR>\r\n");
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    ASSERT_TRUE(TavoDB::Get().oMainSelection);
    EXPECT_EQ(TavoDB::Get().oMainSelection->lRecordMax, 1);
}

// A record that holds what no QSO can hold goes to review with its reason, its text kept where the
// operator sees it: a call of other characters, no call, a date that is none, a year the log's two-digit
// years cannot hold, a mode no table knows. Control characters are read as blanks, and are no cut.
TEST_F(Import, ValuesNoQsoCanHoldGoToReview)
{
    const QByteArray qso = " <TIME_ON:4>1200 <FREQ:6>14.025 ";
    const QByteArray may = "<QSO_DATE:8>20240501" + qso;
    const QString path = WriteFile(
        QStringLiteral("odd.adi"),
        Record("K1A<B>C", "20240501") + Record("G4XY!Z", "20240501") + may + "<MODE:2>CW <EOR>\r\n" +
            Record("K2AB", "2026113") + "<CALL:4>K3AB " + may + "<MODE:9>WEIRDMODE <EOR>\r\n" +
            Record("K4AB", "19250105") + Record("K5AB", "20300105") + "<CALL:4>K6AB " + may +
            "<MODE:2>CW <QSLRDATE:8>20300101 <EOR>\r\n" + "<CALL:4>K7AB " + may + "<MODE:2>CW " +
            Item("NAME", QByteArray("A\0B\1C", 5)) + " <EOR>\r\n" + Record("K8AB", "20240502"));
    ImportDriver driver(ImportDriver::TypeADIF);
    QStringList reviewed;
    driver.Review = [&](LogEntry& entry) {
        reviewed << QStringList({entry.x_callsign, entry.x_qsodate, entry.x_mode, entry.x_qslrcvd,
                                 window.LastComment()}).join('|');
        return int(ImportDriver::ReviewSkip);
    };
    Answer(path);
    EXPECT_TRUE(driver.Run());
    const QString call = QStringLiteral("Call may hold only letters, digits and /");
    const QString date = QStringLiteral("QSO date must be mm/dd/yy, use ? for unknown");
    EXPECT_EQ(reviewed, QStringList({"K1A<B>C|05/01/24|CW||" + call, "G4XY!Z|05/01/24|CW||" + call,
                                     "|05/01/24|CW||Call field required", "K2AB|2026113|CW||" + date,
                                     "K3AB|05/01/24|WEIRDMODE||Unrecognized mode, use ? for unknown",
                                     "K4AB|19250105|CW||" + date, "K5AB|20300105|CW||" + date,
                                     "K6AB|05/01/24|CW|20300101|QSL Rcvd date must be mm/dd/yy, use ? for unknown"}));
    EXPECT_EQ(Rows("SELECT Call, Name FROM Tavo ORDER BY TavoIndex"), "K7AB|A B C / K8AB|");
    EXPECT_EQ(driver.counts.lSkipped, 8);
    EXPECT_EQ(driver.counts.lCut, 0);
}

// Values whose length does not fit are read up to the next tag and counted in the result: no record is
// lost to them.
TEST_F(Import, ValuesReadUpToTheNextTagAreCounted)
{
    const QString path = WriteFile(QStringLiteral("lengths.adi"), LengthsPastTheirRecords());
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "5 entries added from 'lengths.adi'.\r\r2 entries had values cut to fit their fields.\r\r"
                        "3 values in file had a length that did not fit them and were read up to the next tag.");
    EXPECT_EQ(Rows("SELECT Call, Name FROM Tavo ORDER BY TavoIndex"),
              "K1AA| / K2BB|" + QString(40, 'n') + " / K3CC|abc / K4DD| / K5EE|Bob");
}

// A length that takes a record's end into a value of one line, however well it fits, is counted with
// the other lengths that do not fit, and every record is stored with its own values; a last record
// without its end that holds a stray "<" is counted too.
TEST_F(Import, EveryRecordIsStoredOrCountedWhateverItsLengthsTakeIn)
{
    const QString path = WriteFile(QStringLiteral("marks.adi"),
                                   QsoItems("K1ABC") + "<NAME:22>John<EOR>" + QsoItems("K2DEF") + "<EOR>\r\n" +
                                       QsoItems("K3GHI") + "<EOR>\r\n" + QsoItems("K4JKL") + " a<b\r\n");
    EXPECT_EQ(ImportIntoEmptyLog(path), QStringList());
    EXPECT_EQ(Result(), "3 entries added from 'marks.adi'.\r\r"
                        "1 record at the end of the file has no end mark and was skipped.\r\r"
                        "1 values in file had a length that did not fit them and were read up to the next tag.");
    EXPECT_EQ(Rows("SELECT Call, Name FROM Tavo ORDER BY Call"), "K1ABC|John / K2DEF| / K3GHI|");
}

// A value of one line whose length passes its line end is read whole, its line ends as blanks: every
// record is stored with its value and none is counted broken. The log then goes out and comes back
// unchanged: an export imported into the emptied log exports to the same records, under the C and the
// German locale of Qt and of the C library alike.
TEST_F(Import, OneLineValuesOverALineEndAreStoredWholeAndRoundTrip)
{
    const QByteArray qso = " <QSO_DATE:8>20240501 <TIME_ON:4>1200 <MODE:2>CW ";
    const QString path = WriteFile(QStringLiteral("lines.adi"),
                                   "Line ends\r\n<EOH>\r\n"
                                   "<CALL:4>K1AB" + qso + "<FREQ:6>14.025 <COMMENT:10>hi\r\n<3 all<EOR>\r\n"
                                   "<CALL:4>K2CD" + qso + "<FREQ:5>7.025 <EOR>\r\n"
                                   "<CALL:4>K3EF" + qso + "<FREQ:6>14.025 <NAME:9>John\r\nDoe<EOR>\r\n"
                                   "<CALL:4>K4GH" + qso + "<FREQ:8>\r\n14.025 <BAND:3>20m <EOR>\r\n");
    const QString stored = "K1AB||hi <3 all|14025 / K2CD|||7025 / K3EF|John Doe||14025 / K4GH|||14025";
    for (const char* locale : {"C", "de_DE"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scoped(locale);
        ASSERT_TRUE(scoped.ok());
        EXPECT_EQ(ImportIntoEmptyLog(path), QStringList());
        EXPECT_EQ(Result(), "4 entries added from 'lines.adi'.");
        EXPECT_EQ(Rows("SELECT Call, Name, Notes, Frequency FROM Tavo ORDER BY Call"), stored);
        const QByteArray once = ExportedRecords(QStringLiteral("once.adi"));
        EXPECT_EQ(ImportIntoEmptyLog(DataPath(QStringLiteral("once.adi"))), QStringList());
        EXPECT_EQ(Rows("SELECT Call, Name, Notes, Frequency FROM Tavo ORDER BY Call"), stored);
        EXPECT_EQ(ExportedRecords(QStringLiteral("twice.adi")), once);
    }
}

TEST_F(Import, OfficialTestFileAccountsForEveryRecord)
{
    const QString path = WriteFile(QStringLiteral("official.adi"), TestSupport::ReadBytes(OfficialTestFile()));
    ImportDriver driver(ImportDriver::TypeADIF);
    int reviews = 0;
    driver.Review = [&](LogEntry&) {  // what fails the log's checks is skipped, and counted so
        ++reviews;
        return int(ImportDriver::ReviewSkip);
    };
    Answer(path);
    EXPECT_TRUE(driver.Run());
    const ImportDriver::Counts& c = driver.counts;
    EXPECT_EQ(c.lRead, c.lAdded + c.lReplaced + c.lIgnored + c.lSkipped);
    EXPECT_EQ(c.lRead + c.lUnreadable + c.lUnended + c.lNotStored, 6191);
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo").toInt(), c.lAdded);
    EXPECT_EQ(c.lSkipped, reviews);
    EXPECT_GT(c.lAdded, 0);
    EXPECT_TRUE(driver.ResultText().contains(QString::number(c.lSkipped) + " entries skipped in review."));
}

// --- the save step's rules ---------------------------------------------------------------------------------

TEST(QslFlagConvert, WordsBecomeMarks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"-", "?"}, {"YES", "?"}, {"yes", "?"}, {"Y", "?"}, {"no", ""}, {"n", ""}, {"", ""}, {"05/01/24", "05/01/24"},
        {"Maybe", "Maybe"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MImport::QslFlagConvert(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// One frequency text gives one stored kHz on every path: the import stores it, the export writes what is
// stored, and importing either file again finds every QSO a duplicate. A QSO above the log's range is
// stored with its frequency unknown and the given FREQ in its notes; it is never stored with another
// frequency, never sent to review and never ends the run.
TEST_F(Import, FrequenciesKeepOneValueThroughImportExportAndImportAgain)
{
    const struct {
        const char* freq;
        const char* kHz;       // as stored
        const char* exported;  // FREQ of the export
    } cases[] = {
        {"0.1357", "136", "0.136"},           {"1.8305", "1830", "1.830"},            {"14.025", "14025", "14.025"},
        {"10368.1", "10368100", "10368.100"}, {"24048.123", "24048123", "24048.123"}, {"24127.79", "24127790", "24127.790"},
        {"24236.3", "24236300", "24236.300"}, {"10368.099900", "10368100", "10368.100"},
    };
    const auto record = [](const QByteArray& call, const QByteArray& freq) { return Record(call, "20240501", freq); };
    QByteArray file = "Frequencies\r\n<EOH>\r\n";
    QStringList stored, exported;
    for (const auto& c : cases) {
        const QByteArray call = "K" + QByteArray::number(stored.size() + 1) + "FQ";
        file += record(call, c.freq);
        stored << call + '|' + c.kHz + '|';
        exported << call + '|' + c.exported;
    }
    file += record("K0BIG", "47088.2") + record("K0HUGE", "1e39");
    stored << "K0BIG|-1|Freq: 47088.2" << "K0HUGE|-1|Freq: 1e39";
    exported << "K0BIG|?" << "K0HUGE|?";
    const QString path = WriteFile(QStringLiteral("freq.adi"), file);
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "10 entries added from 'freq.adi'." + kUnknown.arg(2));
    EXPECT_EQ(Rows("SELECT Call, Frequency, Notes FROM Tavo ORDER BY TavoIndex"), stored.join(" / "));

    const QString out = DataPath(QStringLiteral("export.adi"));
    ExportLog(out);
    QStringList written;
    for (const LogEntry& e : ReadAll(out).records) {
        written << e.x_callsign + '|' + e.x_frequency;
        if (e.x_callsign == "K0BIG") {  // its FREQ and BAND written from the notes add no second note
            EXPECT_EQ(e.x_notes, "Freq: 47088.2");
        }
    }
    written.sort();
    exported.sort();
    EXPECT_EQ(written, exported);

    // The export gives K0BIG its frequency and band from its notes; K0HUGE is in no band.
    for (const auto& [again, unknown] : {std::pair(path, 2), std::pair(out, 1)}) {
        SCOPED_TRACE(qPrintable(again));
        scope.ui.ClearRecords();
        Answer(again);
        scope.ui.PushOK();  // the first entry is in the log already: go on
        EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
        EXPECT_EQ(Result(), "0 entries added from '" + QFileInfo(again).fileName() +
                                "'.\r\r10 duplicate entries in file ignored." + kUnknown.arg(unknown));
    }
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo"), "10");
}

// A file's numbers are written with a decimal point; the operator's locale changes nothing in what is
// read from it: every QSO is stored, with the same values, under a locale of the decimal comma too.
TEST_F(Import, NumbersOfTheFileReadTheSameInEveryLocale)
{
    const struct {
        const char* call;
        const char* freq;
    } qsos[] = {{"K1LC", "14.025"}, {"K2LC", "7.0235"}, {"K3LC", "1296.2"}, {"K4LC", "14"}};
    QByteArray file = "Locales\r\n<EOH>\r\n";
    for (const auto& q : qsos)
        file += Item("CALL", q.call) + " <QSO_DATE:8>20240501 <TIME_ON:4>1200 " + Item("FREQ", q.freq) +
                " <MODE:2>CW <TX_PWR:3>0.5 <EOR>\r\n";
    const QString path = WriteFile(QStringLiteral("locales.adi"), file);
    for (const char* name : {"C", "fr_FR", "ru_RU", "pl_PL", "de_DE", "tr_TR"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QStringList reviewed = ImportIntoEmptyLog(path);
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(reviewed, QStringList());
        EXPECT_EQ(Result(), "4 entries added from 'locales.adi'.");
        EXPECT_EQ(Rows("SELECT Call, Frequency, Mhz, Power FROM Tavo ORDER BY TavoIndex"),
                  "K1LC|14025|14|0.5 / K2LC|7024|7|0.5 / K3LC|1296200|1296|0.5 / K4LC|14000|14|0.5");
    }
}

// A FREQ is read whole by the file's own number rules, under every locale: each text below is stored as
// the same value written plainly ("?": no value the log can hold). The log then goes out and comes back
// unchanged: an export imported into an empty log stores the same QSOs, and exports to the same records,
// however the notes came to hold a frequency, a band or a text with a key in it.
TEST_F(Import, FrequencyTextsStoreTheirPlainValueAndRoundTripsChangeNothing)
{
    const struct {
        const char* freq;
        const char* band;
        const char* plain;
        const char* contest = "";
    } cases[] = {
        {"000014074000", "", "14074000"},   {"1.4074e+07", "", "14074000"},  {"0000000144300", "", "144300"},
        {".15205203e7", "", "1520520.3"},   {"10368,1006", "", "10368.1006"}, {"14074e-00400", "", "0"},
        {"14074e+00400", "", "?"},          {"14,079.", "", "?"},              {"14\t074", "", "?"},
        {"&h27", "", "?"},                  {"0d-4", "", "?"},                 {"14.0255e0", "", "14.0255"},
        {"000014074000", "20m", "14.074"},  {"14025.5", "20m", "14.0255"},     {"47088.1234", "6mm", "47088.1234"},
        {"MODE:FM", "20m", "-"},            {"x IN:5 MODE:FM", "", "?"},        {"", "30m old", ""},
        {"14.074", "", "14.074", "MODE:FM"}, {"x", "", "?", "x SEC:EMA \"IN: 5\""},
    };
    const auto file = [&](bool plain) {
        QByteArray bytes = "Frequencies\r\n<EOH>\r\n";
        for (size_t n = 0; n < std::size(cases); ++n) {
            const QByteArray freq = plain ? cases[n].plain : cases[n].freq;
            bytes += Item("CALL", "K" + QByteArray::number(n) + "FQ") + " <QSO_DATE:8>20240501 <TIME_ON:4>1200 " +
                     (freq.isEmpty() ? QByteArray() : Item("FREQ", freq) + ' ') +
                     (*cases[n].band ? Item("BAND", cases[n].band) + ' ' : QByteArray()) +
                     (*cases[n].contest ? Item("CONTEST_ID", cases[n].contest) + ' ' : QByteArray()) +
                     "<MODE:2>CW <EOR>\r\n";
        }
        return bytes;
    };
    const QString odd = WriteFile(QStringLiteral("odd.adi"), file(false));
    const QString plain = WriteFile(QStringLiteral("plain.adi"), file(true));
    // The QSOs of the log after an import of a file into the emptied log, none sent to review.
    const auto import = [&](const QString& path) {
        EXPECT_EQ(ImportIntoEmptyLog(path), QStringList());
        return Rows("SELECT Call, Frequency, Mhz, Notes, SatelliteMode, ContestIn FROM Tavo ORDER BY Call");
    };
    const auto columns = [](const QString& rows, int count) {
        QStringList kept;
        for (const QString& row : rows.split(QStringLiteral(" / ")))
            kept << row.section(QLatin1Char('|'), 0, count - 1);
        return kept;
    };
    QString first;
    for (const char* locale : {"C", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        const QString plainRows = import(plain);
        const QString rows = import(odd);
        EXPECT_EQ(columns(rows, 3), columns(plainRows, 3));  // call, kHz, MHz
        if (first.isEmpty())
            first = rows;
        EXPECT_EQ(rows, first);
        const QByteArray once = ExportedRecords(QStringLiteral("once.adi"));
        EXPECT_EQ(import(DataPath(QStringLiteral("once.adi"))), rows);
        EXPECT_EQ(ExportedRecords(QStringLiteral("twice.adi")), once);
    }
}

// Another program's comment and notes are free text: no item is read in them, by the export or any
// other reader of the notes, however the notes are cut and however an item is split over comments,
// NOTES and its lines; an export of such QSOs imported again and
// exported gives the same records. A QTH on a street's "St" names no state.
TEST_F(Import, FreeTextOfOtherProgramsIsNoItemThroughEveryRoundTrip)
{
    const QByteArray cut = "MODE: FT8 " + QByteArray(100, 'x');
    const QByteArray freq = Item("FREQ", "7.025");
    const struct {
        const char* call;
        QByteArray items;
        QByteArray stored;  // Frequency, Notes, SatelliteMode, SatelliteName, State, Zone
    } cases[] = {
        {"K1AA", freq + Item("COMMENT", "MODE: FT8 tnx"), "7025|\"MODE: FT8 tnx\"||||-1"},
        {"K1AB", Item("NOTES", "Band: 20m sked"), "-1|\"Band: 20m sked\"||||-1"},
        {"K1AC", freq + Item("COMMENT", "MODE:Submode \""), "7025|\"MODE:Submode \"\"\"||||-1"},
        {"K1AD", freq + Item("COMMENT", "tnx") + Item("COMMENT", "x SAT: AO-7"), "7025|\"tnx x SAT: AO-7\"||||-1"},
        {"K1AE", Item("BAND", "6mm") + Item("NOTES", "sked\rx FREQ2: 10.1"),
         "-1|Band: \"6mm\" \"sked x FREQ2: 10.1\"||||-1"},
        {"K1AF", freq + Item("COMMENT", cut), "7025|\"" + cut.left(98) + "\"||||-1"},
        {"K1AG", freq + Item("COMMENT", "5\" dish, 73"), "7025|5\" dish, 73||||-1"},
        {"K1AH", freq + Item("QTH", "Main St"), "7025|||||-1"},
        {"K1AI", freq + Item("QTH", "12 Elm St, Austin TX"), "7025||||TX|4"},
        {"K1AJ", Item("COMMENT", "QSY Band: 20m"), "-1|\"QSY Band: 20m\"||||-1"},
        {"K1AK", Item("COMMENT", "\"tnx") + Item("BAND", "6mm") + Item("NOTES", "sked"),
         "-1|\"\"\"tnx\" Band: \"6mm\" sked||||-1"},
        // An item split over the pieces of the free text.
        {"K1AL", Item("NOTES", "tnx Band:\r\n6m"), "-1|\"tnx Band: 6m\"||||-1"},
        {"K1AM", Item("COMMENT", "tnx Band:") + Item("NOTES", "6m"), "-1|\"tnx Band:\" \"6m\"||||-1"},
        {"K1AN", Item("COMMENT", "tnx Submode") + Item("NOTES", "\"VARA\" 73"),
         "-1|\"tnx Submode\" \"\"\"VARA\"\" 73\"||||-1"},
        {"K1AO", Item("COMMENT", "tnx Band:") + Item("FREQ", "47088.1"), "-1|\"tnx Band:\" Freq: 47088.1||||-1"},
    };
    QByteArray bytes = "Another program\r\n<EOH>\r\n";
    QStringList stored;
    for (const auto& c : cases) {
        bytes += Item("CALL", c.call) + " <QSO_DATE:8>20240501 <TIME_ON:4>1200 " + c.items + " <MODE:2>CW <EOR>\r\n";
        stored << c.call + QLatin1Char('|') + QString::fromLatin1(c.stored);
    }
    const QString path = WriteFile(QStringLiteral("other.adi"), bytes);
    const auto import = [&](const QString& file) {
        EXPECT_EQ(ImportIntoEmptyLog(file), QStringList());
        return Rows("SELECT Call, Frequency, Notes, SatelliteMode, SatelliteName, State, Zone FROM Tavo ORDER BY Call")
            .split(QStringLiteral(" / "));
    };
    for (const char* locale : {"C", "de_DE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        EXPECT_EQ(import(path), stored);
        EXPECT_EQ(Result(), "15 entries added from 'other.adi'.\r\r1 entries had values cut to fit their fields." +
                                kUnknown.arg(3));
        const QByteArray once = ExportedRecords(QStringLiteral("once.adi"));
        EXPECT_EQ(once.count("<BAND:3>6mm"), 3);
        for (const char* invented : {"<SAT_MODE", "<SAT_NAME", "<PROP_MODE", "<BAND:3>20M", "<FREQ_RX", "<SUBMODE"})
            EXPECT_FALSE(once.contains(invented)) << invented;
        // The QSOs of an item split over pieces have no band; a band kept in the notes is still written.
        for (const QString& record : QString::fromLatin1(once).split(QStringLiteral("<EOR>"))) {
            for (const char* call : {"K1AL", "K1AM", "K1AN"})
                EXPECT_FALSE(record.contains(call) && record.contains("<BAND")) << qPrintable(record);
            if (record.contains("K1AO")) {
                EXPECT_TRUE(record.contains("<FREQ:9>47088.100") && record.contains("<BAND:3>6mm")) << qPrintable(record);
            }
        }
        EXPECT_EQ(import(DataPath(QStringLiteral("once.adi"))), stored);
        EXPECT_EQ(Result(), "15 entries added from 'once.adi'." + kUnknown.arg(3));
        EXPECT_EQ(ExportedRecords(QStringLiteral("twice.adi")), once);
    }
}

TEST_F(Import, DuplicatesMatchOnWholeKilohertzAndSsbFindsSidebands)
{
    Save(Qso(QStringLiteral("K1AB"), QStringLiteral("05/01/24"), QStringLiteral("1200"), QStringLiteral("14.025"),
             QStringLiteral("USB")));
    Save(Qso(QStringLiteral("K2CD"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("SSB")));
    struct Case {
        const char *call, *date, *time, *mhz, *mode;
        bool found;
    } cases[] = {
        {"K1AB", "05/01/24", "1200", "14.0253", "SSB", true},  {"K1AB", "05/01/24", "1200", "14.0249", "USB", true},
        {"K1AB", "05/01/24", "1200", "14.026", "USB", false},  {"K1AB", "05/01/24", "1201", "14.025", "USB", false},
        {"K2CD", "?", "?", "?", "SSB", true},                   {"K2CD", "?", "?", "?", "USB", false},
    };
    ImportDriver driver(ImportDriver::TypeADIF);
    for (const Case& c : cases) {
        const LogEntry e = Qso(QString::fromLatin1(c.call), QString::fromLatin1(c.date), QString::fromLatin1(c.time),
                               QString::fromLatin1(c.mhz), QString::fromLatin1(c.mode));
        bool found = false;
        int32_t index = 0;
        ASSERT_TRUE(driver.DupeCheck(e, found, index));
        EXPECT_EQ(found, c.found) << c.call << ' ' << c.mhz << ' ' << c.mode;
    }
}

// QSOs whose frequency the log keeps as unknown (above its range, or a band it has no frequency for)
// share the duplicate key: the band their notes keep tells them apart, in both duplicate modes.
TEST_F(Import, UnknownFrequenciesOfOtherBandsAreNoDuplicates)
{
    QByteArray file = "Rover\r\n<EOH>\r\n";
    for (const char* band : {"<FREQ:7>47088.1<BAND:3>6mm", "<FREQ:7>76032.1<BAND:3>4mm",
                             "<FREQ:8>122250.1<BAND:5>2.5mm", "<BAND:4>630m", "<BAND:4>560m"})
        file += QByteArray("<CALL:4>K7QY <QSO_DATE:8>20240501 <TIME_ON:4>1200 ") + band + " <MODE:2>CW <EOR>\r\n";
    const QString path = WriteFile(QStringLiteral("rover.adi"), file);
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "5 entries added from 'rover.adi'." + kUnknown.arg(5));

    for (const char* mode : {"", "OptionDupesReplace"}) {
        SCOPED_TRACE(mode);
        scope.ui.ClearRecords();
        Answer(path, QString::fromLatin1(mode));
        scope.ui.PushOK();  // the first entry is in the log already: go on
        EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
        EXPECT_EQ(Result(), QString("0 entries added from 'rover.adi'.\r\r5 duplicate entries in file ") +
                                (*mode ? "replaced existing entries." : "ignored.") + kUnknown.arg(5));
    }
    EXPECT_EQ(Rows("SELECT Notes FROM Tavo ORDER BY TavoIndex"),
              "Freq: 47088.1 Band: 6mm / Freq: 76032.1 Band: 4mm / Freq: 122250.1 Band: 2.5mm / Band: 630m / Band: 560m");
}

// What the log cannot hold as the file gives it is kept and counted: a FREQ in Hz without BAND, a QSO
// above 30 GHz, a band without a frequency, a 2190 m FREQ that the whole kHz would round out of its
// band, a submode no mode key holds; a tab in a value is a blank, no cut. The export gives each QSO its
// band, its frequency where the notes keep one in that band, and its submode; a FREQ in Hz without a
// band names none.
TEST_F(Import, WhatTheLogCannotHoldIsCountedAndExportedWithItsBand)
{
    const char* items[] = {
        "<FREQ:8>14025000 <MODE:2>CW",
        "<FREQ:7>47088.1 <BAND:3>6mm <MODE:2>CW",
        "<BAND:4>630m <MODE:2>CW",
        "<FREQ:6>0.1375 <BAND:5>2190m <MODE:2>CW",
        "<FREQ:6>14.105 <MODE:7>DYNAMIC <SUBMODE:12>VARA FM 1200",
        "<FREQ:6>14.085 <MODE:4>RTTY <NAME:8>Tab\there",
    };
    QByteArray file = "Other logger\r\n<EOH>\r\n";
    for (int n = 0; n < 6; ++n)
        file += "<CALL:4>K" + QByteArray::number(n + 1) + "XY <QSO_DATE:8>20240501 <TIME_ON:4>1200 " + items[n] +
                " <EOR>\r\n";
    Answer(WriteFile(QStringLiteral("odd.adi"), file));
    EXPECT_TRUE(MImport::LogImport(MImport::ExportADIF));
    EXPECT_EQ(Result(), "6 entries added from 'odd.adi'." + kUnknown.arg(3) +
                            "\r\r1 entries had a submode the mode field cannot hold: it is in the notes, and an export "
                            "writes it as SUBMODE.");
    EXPECT_EQ(Rows("SELECT Call, Frequency, Mode, Name, Notes FROM Tavo ORDER BY TavoIndex"),
              "K1XY|-1|CW||Freq: 14025000 / K2XY|-1|CW||Freq: 47088.1 Band: 6mm / K3XY|-1|CW||Band: 630m / "
              "K4XY|137|CW||Freq: 0.1375 / K5XY|14105|DYNAMIC||Submode \"VARA FM 1200\" / K6XY|14085|RTTY|Tab here|");

    LogRecords all;
    ASSERT_TRUE(all.SelectRecordsAll(&Db(), LogRecords::SelectSnapshot));
    QStringList written;
    LogEntry e;
    for (bool ok = all.MoveFirst(); ok && !all.IsEOF(); ok = all.MoveNext()) {
        ASSERT_TRUE(all.EntryLoadCurrent(e));
        const QString text = ADIFOut::RecordText(e);
        QStringList items;
        for (const char* tag : {"FREQ", "BAND", "MODE", "SUBMODE"}) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("<%1:(\\d+)>").arg(QLatin1String(tag))).match(text);
            if (m.hasMatch())
                items << QLatin1String(tag) + QLatin1Char('=') + text.mid(m.capturedEnd(), m.captured(1).toInt());
        }
        written << e.x_callsign + ' ' + items.join(' ');
    }
    EXPECT_EQ(written, QStringList({"K1XY MODE=CW", "K2XY FREQ=47088.100 BAND=6mm MODE=CW", "K3XY BAND=630M MODE=CW",
                                    "K4XY FREQ=0.137 BAND=2190M MODE=CW",
                                    "K5XY FREQ=14.105 BAND=20M MODE=DYNAMIC SUBMODE=VARA FM 1200",
                                    "K6XY FREQ=14.085 BAND=20M MODE=RTTY"}));
}

// --- wizard page 3 -------------------------------------------------------------------------------------------

TEST_F(Import, ContestFrameRequiresAChoiceAndAnOtherName)
{
    ImportOptions3 page;
    page.Initialize(true);
    page.NextClick();
    EXPECT_FALSE(page.bOKFlag);
    page.findChild<QAbstractButton*>(QStringLiteral("Other"))->setChecked(true);
    page.findChild<QLineEdit*>(QStringLiteral("OtherText"))->setText(QStringLiteral("   "));
    page.NextClick();
    EXPECT_FALSE(page.bOKFlag);
    EXPECT_EQ(Boxes(QStringLiteral("Import Options")), QStringList({"No contest type selected!", "No 'other' text supplied!"}));
    page.findChild<QLineEdit*>(QStringLiteral("OtherText"))->setText(QStringLiteral(" NA Sprint "));
    page.NextClick();
    EXPECT_TRUE(page.bOKFlag);
    EXPECT_EQ(page.iContestType, 12);
    EXPECT_EQ(page.sContestName, "NA Sprint");

    ImportOptions3 hidden;
    hidden.Initialize(false);
    hidden.findChild<QAbstractButton*>(QStringLiteral("CQWW"))->setChecked(true);
    hidden.NextClick();
    EXPECT_TRUE(hidden.bOKFlag);
    EXPECT_EQ(hidden.iContestType, 0);
    EXPECT_TRUE(hidden.sContestName.isEmpty());
}

TEST_F(Import, StationInfoSourceOutOfRangeOpensOnTheOptionsOne)
{
    TavoInfo::Current().iImportStationInfoSource = 7;
    ImportOptions2 page;
    page.NextClick();
    EXPECT_EQ(page.iStationInfoSource, 1);
}


// A Cabrillo line of the report-and-exchange layout: frequency, mode, date, time, sent part, call,
// received part at their columns.
QByteArray CabrilloQso(const char* freq, const char* mode, const char* date, const char* call, const char* rcvd)
{
    QByteArray line(80, ' ');
    const auto put = [&line](int column, const QByteArray& text) { line.replace(column - 1, text.size(), text); };
    put(1, "QSO:");
    put(6, QByteArray(freq).rightJustified(5));
    put(12, mode);
    put(15, date);
    put(26, "1200");
    put(31, "W1AW");
    put(45, "599");
    put(49, "CT    ");
    put(56, call);
    put(70, "599");
    put(74, rcvd);
    return line.trimmed() + "\r\n";
}

TEST_F(Import, CabrilloReadsItsLayoutAndAccountsForEveryLine)
{
    const QString path = WriteFile(
        QStringLiteral("arrl.log"),
        "START-OF-LOG: 3.0\r\nCALLSIGN: W1AW\r\n" + CabrilloQso("14025", "CW", "2024-02-17", "K1ABC", "100   ") +
            "CONTEST: ARRL-DX-CW\nCATEGORY-OPERATOR: SINGLE-OP\n" +
            CabrilloQso("14025", "CW", "2024-02-17", "K1ABC", "100   ") +
            CabrilloQso("C", "RY", "2024-02-18", "VE3XYZ", "KW") + CabrilloQso("7010", "DG", "24-02-18", "W9XY", "") +
            "X-NOTE-THAT-IS-LONG: 1\r\nCONTEST: NA-SPRINT-CW\r\n" +
            CabrilloQso("3540", "CW", "2024-02-18", "K5ZD", "5") + CabrilloQso("3541", "CW", "2024-02-18", "K6AB", "6") +
            "END-OF-LOG:\r\n");
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(4));
    EXPECT_EQ(Rows("SELECT Call, Date, Frequency, Mode, Notes FROM Tavo ORDER BY TavoIndex"),
              "K1ABC|20240217|14025|CW|ARRL-DX-CW - In: 100 Out: CT     / "
              "VE3XYZ|20240218|222000|DATA|ARRL-DX-CW - In: KW Out: CT     / "
              "W9XY|-1|7010|?|ARRL-DX-CW - Out: CT    ");
    EXPECT_EQ(CabrilloResult(), "3 entries added from 'arrl.log'.\r\r"
                                "1 QSO lines were not read: they came before the file's CONTEST line.\r\r"
                                "2 QSO lines were not read: the contest 'NA-SPRINT-CW' has no QSO layout known to Brevon.");
}

// A Cabrillo date of a year the log's two-digit years cannot hold goes to review as it is written.
TEST_F(Import, CabrilloDateOutsideTheLogsYearsGoesToReview)
{
    const QString path = WriteFile(
        QStringLiteral("years.log"),
        "START-OF-LOG: 3.0\r\nCONTEST: ARRL-DX-CW\r\nCALLSIGN: W1AW\r\n" +
            CabrilloQso("14025", "CW", "1925-02-17", "K1ABC", "100") +
            CabrilloQso("14025", "CW", "2030-02-17", "K2ABC", "100") +
            CabrilloQso("14025", "CW", "2024-02-17", "K3ABC", "100") + "END-OF-LOG:\r\n");
    ImportDriver driver(ImportDriver::TypeCabrillo);
    QStringList reviewed;
    driver.Review = [&](LogEntry& entry) {
        reviewed << entry.x_callsign + '|' + entry.x_qsodate;
        return int(ImportDriver::ReviewSkip);
    };
    Answer(path);
    EXPECT_TRUE(driver.Run());
    EXPECT_EQ(reviewed, QStringList({"K1ABC|1925-02-17", "K2ABC|2030-02-17"}));
    EXPECT_EQ(Rows("SELECT Call, Date FROM Tavo"), "K3ABC|20240217");
}

// Lines as contest loggers write them for a VHF contest: band designators, locator exchanges, some in the
// layout's columns and some separated by single blanks. None may be stored with values out of another
// field's place.
TEST_F(Import, CabrilloVhfLinesInColumnsOrBlanksKeepEachValueInItsField)
{
    const char* const bad = "QSO:   432 FM 2024-06-08 1807 K1ABC         FN42   FN31";
    const QString path = WriteFile(
        QStringLiteral("vhf.log"),
        QByteArray("START-OF-LOG: 3.0\r\nCONTEST: ARRL-VHF-JUN\r\nCALLSIGN: K1ABC\r\nLOCATION: CT\r\n"
                   "QSO:    50 PH 2024-06-08 1801 K1ABC         FN42   W1XYZ         FN31\r\n"
                   "QSO:   144 PH 2024-06-08 1802 K1ABC         FN42   W1XYZ         FN31\r\n"
                   "QSO: 144 PH 2024-06-08 1803 K1ABC FN42 W2DEF FN20\r\n"
                   "QSO: 1.2G PH 2024-06-08 1804 K1ABC FN42 W1XYZ FN31\r\n"
                   "QSO:  10G CW 2024-06-08 1805 K1ABC         FN42   VE2ABC/R      FN35\r\n"
                   "QSO:   47G CW 2024-06-08 1806 K1ABC FN42 W1XYZ FN31\r\n") +
            bad + "\r\nEND-OF-LOG:\r\n");
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(4));
    EXPECT_EQ(Rows("SELECT Call, Time, Frequency, Mode, RSTIn, RSTOut, Notes FROM Tavo ORDER BY TavoIndex"),
              "W1XYZ|1801|50000|SSB|||ARRL-VHF-JUN - In: FN31 Out: FN42 / "
              "W1XYZ|1802|144000|SSB|||ARRL-VHF-JUN - In: FN31 Out: FN42 / "
              "W2DEF|1803|144000|SSB|||ARRL-VHF-JUN - In: FN20 Out: FN42 / "
              "W1XYZ|1804|1296000|SSB|||ARRL-VHF-JUN - In: FN31 Out: FN42 / "
              "VE2ABC/R|1805|10000000|CW|||ARRL-VHF-JUN - In: FN35 Out: FN42 / "
              "W1XYZ|1806|-1|CW|||ARRL-VHF-JUN - In: FN31 Out: FN42 Band: 47G");
    EXPECT_EQ(CabrilloResult(), QStringLiteral("6 entries added from 'vhf.log'.\r\r1 QSO lines were not read: no call "
                                               "stands where the layout of 'ARRL-VHF-JUN' puts it, the first: '") +
                                    bad + "'.");
}

// HF contests: kHz frequencies; lines in the columns, with single blanks, with a transmitter number, and
// Sweepstakes lines written with wider call columns than its layout has. Notes cut to their field after a
// blank keep none at the end.
TEST_F(Import, CabrilloHfLinesInColumnsOrBlanks)
{
    const QByteArray longExchange(82, 'X');  // the notes' 100th character is the blank after it
    const QString dx = WriteFile(
        QStringLiteral("dx.log"),
        "START-OF-LOG: 3.0\r\nCONTEST: ARRL-DX-CW\r\n"
        "QSO: 14025 CW 2024-02-17 1200 W1AW          599 CT     OM3ABC        599 100\r\n"
        "QSO: 7010 CW 2024-02-17 1201 W1AW 599 CT OK1XYZ 599 KW\r\n"
        "QSO: 21030 CW 2024-02-17 1202 W1AW          599 CT     YU1ABC        599 1000   1\r\n"
        "QSO: 3505 CW 2024-02-17 1203 W1AW 599 CT 4O3ABC 599 500 0\r\n"
        "QSO: 3506 CW 2024-02-17 1204 W1AW 599 CT OK1ABC 599 " + longExchange + " YY\r\n"
        "END-OF-LOG:\r\n");
    Answer(dx);
    EXPECT_TRUE(MImport::LogImport(4));
    const QString ss = WriteFile(
        QStringLiteral("ss.log"),
        "START-OF-LOG: 3.0\r\nCONTEST: ARRL-SS-CW\r\n"
        "QSO: 21012 CW 2024-11-02 2101 W1AW       1    A 72 CT  K9ZO       1    A 69 IL\r\n"
        "QSO: 21013 CW 2024-11-02 2102 W1AW          2 A 72 CT     N5ABC         3 B 88 NTX\r\n"
        "END-OF-LOG:\r\n");
    Answer(ss);
    EXPECT_TRUE(MImport::LogImport(4));
    EXPECT_EQ(Rows("SELECT Call, Frequency, RSTIn, RSTOut, Notes, State FROM Tavo ORDER BY TavoIndex"),
              "OM3ABC|14025|599|599|ARRL-DX-CW - In: 100 Out: CT    | / "
              "OK1XYZ|7010|599|599|ARRL-DX-CW - In: KW Out: CT| / "
              "YU1ABC|21030|599|599|ARRL-DX-CW - In: 1000   Out: CT    | / "
              "4O3ABC|3505|599|599|ARRL-DX-CW - In: 500 Out: CT| / "
              "OK1ABC|3506|599|599|ARRL-DX-CW - In: " + QString::fromLatin1(longExchange) + "| / "
              "K9ZO|21012|||ARRL-SS-CW - In: 1   /A/69/IL Out: 1   /A/72|IL / "
              "N5ABC|21013|||ARRL-SS-CW - In: 3/B/88/NTX Out: 2/A/72|TX");
}

// Special-event calls end in digits: in the layout's columns, separated by blanks, with a transmitter
// number. A line whose call place holds a report or a time instead is still passed over.
TEST_F(Import, CabrilloSpecialEventCallsAreCalls)
{
    const QByteArray noCall = "QSO: 14025 CW 2024-02-17 1206 W1AW 599 CT 1234Z 599 100";
    const QString path = WriteFile(
        QStringLiteral("special.log"),
        "START-OF-LOG: 3.0\r\nCONTEST: ARRL-DX-CW\r\n" + CabrilloQso("14025", "CW", "2024-02-17", "OL800", "100") +
            CabrilloQso("14026", "CW", "2024-02-17", "VA2010/P", "ON") +
            "QSO: 7010 CW 2024-02-17 1201 W1AW 599 CT YU100 599 KW\r\n"
            "QSO: 3505 CW 2024-02-17 1203 W1AW 599 CT K100 599 500 0\r\n"
            "QSO: 3506 CW 2024-02-17 1204 W1AW 599 CT 599 OM800 599 500\r\n" +
            noCall + "\r\nEND-OF-LOG:\r\n");
    Answer(path);
    EXPECT_TRUE(MImport::LogImport(4)) << qPrintable(scope.ui.Texts().join("\n"));
    EXPECT_EQ(Rows("SELECT Call, Frequency, Notes FROM Tavo ORDER BY TavoIndex"),
              "OL800|14025|ARRL-DX-CW - In: 100 Out: CT     / "
              "VA2010/P|14026|ARRL-DX-CW - In: ON Out: CT     / "
              "YU100|7010|ARRL-DX-CW - In: KW Out: CT / "
              "K100|3505|ARRL-DX-CW - In: 500 Out: CT / "
              "OM800|3506|ARRL-DX-CW - In: 500 Out: CT 599");
    EXPECT_EQ(CabrilloResult(), QStringLiteral("5 entries added from 'special.log'.\r\r1 QSO lines were not read: no call "
                                               "stands where the layout of 'ARRL-DX-CW' puts it, the first: '") +
                                    noCall + "'.");
}

// The frequency field of a VHF contest log as loggers write it: each band's number in MHz of any
// length, the designators and letters of the format, and kHz (the low bands' three digits too). A number
// in no band either way goes to review, naming the file's text (here skipped: the checks refuse it as it
// stands).
TEST_F(Import, CabrilloBandNumbersInMHzOfAnyLengthAreTheirBand)
{
    const struct {
        const char* field;
        const char* kHz;  // as stored, when not reviewed
        const char* review = "";
    } cases[] = {
        {"50", "50000"},       {"144", "144000"},     {"222", "222000"},     {"432", "432000"},
        {"902", "902000"},     {"1296", "1296000"},   {"2304", "2304000"},   {"3456", "3456000"},
        {"5760", "5760000"},   {"10368", "10368000"}, {"24192", "24192000"}, {"1.2G", "1296000"},
        {"10G", "10000000"},   {"E", "1296000"},      {"1.2", "1296000"},    {"14025", "14025"},
        {"3500", "3500"},      {"10120", "10120"},    {"50125", "50125"},    {"70", "70000"},
        {"475", "475"},        {"137", "137"},  // 630 m and 2190 m: kHz, as every band below 30 MHz
        {"1200", "", "Frequency 1.2 MHz (1200 in the file) is in no band, use ? for unknown"},
        {"500", "", "Frequency 500 MHz is in no band, use ? for unknown"},
    };
    QByteArray file = "START-OF-LOG: 3.0\r\nCONTEST: ARRL-VHF-JUN\r\nCALLSIGN: W1AW\r\n";
    QStringList stored, reviews;
    for (size_t n = 0; n < std::size(cases); ++n) {
        const QByteArray call = "K" + QByteArray::number(n) + "VHF";
        file += CabrilloQso(cases[n].field, "CW", "2024-06-08", call, "FN31");
        if (*cases[n].review)
            reviews << call + ": " + cases[n].review;
        else
            stored << call + '|' + cases[n].kHz;
    }
    const QString path = WriteFile(QStringLiteral("bands.log"), file + "END-OF-LOG:\r\n");
    EXPECT_EQ(ImportReviewing(path, ImportDriver::TypeCabrillo), reviews);
    EXPECT_EQ(Rows("SELECT Call, Frequency FROM Tavo ORDER BY TavoIndex"), stored.join(" / "));
}

// A CT .RES line: date, time, QSO number (at 16-19; a fifth digit reaches column 20 and moves every later
// field one column right), band, mode, call, report and the exchange at their columns.
QByteArray CTLine(const char* date, const char* time, const char* number, const char* band, const char* mode,
                  const char* call, const char* report, const char* exchange)
{
    const int s = qstrlen(number) > 4 ? 1 : 0;
    QByteArray line(60, ' ');
    const auto put = [&line](int column, const QByteArray& text) { line.replace(column - 1, text.size(), text); };
    put(1, date);
    put(11, time);
    put(16, QByteArray(number).rightJustified(4 + s));
    put(21 + s, band);
    put(25 + s, mode);
    put(30 + s, call);
    put(44 + s, report);
    put(49 + s, exchange);
    return line.trimmed() + "\r\n";
}

TEST_F(Import, CTResFollowsTheContestAndAFiveDigitNumberShiftsTheLine)
{
    const QByteArray four = CTLine("06-Mar-99", "1234", "123", "20", "CW", "K1ABC", "599", "05");
    const QByteArray five = CTLine("07-mar-99", "2359", "12345", "15", "SSB", "VE3XYZ", "59", "04");
    const QByteArray odd = CTLine("07-Xyz-99", "0001", "124", "LHT", "CW", "W9XY", "599", "04");
    const QByteArray uhf = CTLine("08-Mar-99", "0002", "125", "1.2", "CW", "W1UHF", "599", "04");
    const QString path = WriteFile(QStringLiteral("cqww.res"), four + "\r\n" + five + odd + uhf);
    Answer(path, QStringLiteral("CQWW"));
    EXPECT_TRUE(MImport::LogImport(1));
    EXPECT_EQ(Rows("SELECT Call, Date, Time, Frequency, Mode, RSTIn, RSTOut, Zone, Notes FROM Tavo ORDER BY TavoIndex"),
              "K1ABC|19990306|1234|14000|CW|599|599|5|CQ WW - 123/05 / "
              "VE3XYZ|19990307|2359|21000|SSB|59|59|4|CQ WW - 12345/04 / "
              "W9XY|-1|1|-1|CW|599|599|4|CQ WW - 124/04 / "  // month and band unknown: "?"
              "W1UHF|19990308|2|1296000|CW|599|599|4|CQ WW - 125/04");  // 23 cm

    // A contest named by the operator is put first as any field's text is: never read back as an item.
    const QString other =
        WriteFile(QStringLiteral("other.res"), CTLine("08-Mar-99", "1234", "123", "20", "CW", "K2ABC", "599", "05"));
    Answer(other, QStringLiteral("Other,OtherText=MODE:FM Sprint"));
    EXPECT_TRUE(MImport::LogImport(1));
    EXPECT_EQ(Rows("SELECT Notes FROM Tavo WHERE TavoIndex = (SELECT MAX(TavoIndex) FROM Tavo)"),
              "\"MODE:FM Sprint\" - 123");
}

TEST_F(Import, OwnTextLinesKeepEveryFieldInItsColumns)
{
    LogEntry e;
    e.x_qsodate = "05/01/24";
    e.x_qsotime = "0930";
    e.x_callsign = "K1AB";
    e.x_frequency = "14.025";
    e.x_rstout = "599";
    e.x_mode = "PSK31";
    e.x_power = "5";
    e.x_zone = "5";
    e.x_notes = QString(120, QLatin1Char('n'));  // longer than its column: cut, the award dates stay put
    e.x_award(9, "06/01/24");
    e.x_county = "Twenty Characters Co";
    e.x_iota = "NA-001";
    const QString line = MImport::TextEntryLine(e);
    ASSERT_EQ(line.size(), MImport::kTextLineWidth);
    EXPECT_EQ(line.left(26), "462,05/01/242405010930    ");
    EXPECT_EQ(line.mid(41, 8), "  14.025");
    EXPECT_EQ(line.mid(71, 10), "PSK3   5 5");
    EXPECT_EQ(line.mid(354 + 64, 8), "06/01/24");
    EXPECT_EQ(line.mid(426, 20), "Twenty Characters Co");

    LogEntry back;
    MImport::TextEntryRead(line, back);
    EXPECT_EQ(back.x_mode, "PSK31");
    EXPECT_EQ(back.x_power, "5");
    EXPECT_EQ(back.x_notes, QString(100, QLatin1Char('n')));
    EXPECT_EQ(back.x_award(9), "06/01/24");
    EXPECT_EQ(back.x_county, "Twenty Characters Co");
    EXPECT_EQ(back.x_iota, "NA-001");

    e.x_frequency = "?";
    e.x_qsodate = "?";
    const QString unknown = MImport::TextEntryLine(e);
    EXPECT_EQ(unknown.mid(12, 6), "??    ");
    EXPECT_EQ(unknown.mid(41, 8), "   0.000");
    LogEntry shortLine;
    MImport::TextEntryRead(unknown.left(26), shortLine);
    EXPECT_EQ(shortLine.x_callsign, "");
    EXPECT_EQ(shortLine.x_qsotime, "0930");
}

// A tab or other control character of a value is written as a blank, and one in a file's line is read as
// a blank: the fields after it keep their columns.
TEST_F(Import, OwnTextLinesHoldNoControlCharacters)
{
    LogEntry e;
    e.x_qsodate = "05/01/24";
    e.x_qsotime = "1300";
    e.x_callsign = "K5AB";
    e.x_frequency = "14.025";
    e.x_mode = "CW";
    e.x_name = QString::fromLatin1("Jo\0Smith\x07", 9);
    e.x_qth = "Main\tSt";
    const QString line = MImport::TextEntryLine(e);
    ASSERT_EQ(line.size(), MImport::kTextLineWidth);
    EXPECT_EQ(line.mid(81, 7), "Main St");
    EXPECT_EQ(line.mid(214, 9), "Jo Smith ");
    EXPECT_FALSE(std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x20; }));

    QString typed = line;
    typed.replace(81, 7, QStringLiteral("Main\x1bSt"));
    typed.replace(214, 8, QStringLiteral("Jo\tSmith"));
    Answer(WriteFile(QStringLiteral("controls.txt"), typed.toUtf8() + "\r\n"));
    EXPECT_TRUE(MImport::LogImport(MImport::ExportText));
    EXPECT_EQ(Rows("SELECT Call, QTH, Name FROM Tavo"), "K5AB|Main St|Jo Smith");
}

// A CW QSO of 1 May 2024 at 1200 on 14.025 MHz.
LogEntry CwQso(const char* call)
{
    LogEntry e;
    e.x_qsodate = "05/01/24";
    e.x_qsotime = "1200";
    e.x_callsign = QString::fromLatin1(call);
    e.x_frequency = "14.025";
    e.x_mode = "CW";
    return e;
}

// A frequency of the own format written with a decimal comma, by hand or by another program, reads as
// with a point under every locale; one in no band goes to review (and is skipped here). The writer keeps
// writing a point.
TEST_F(Import, OwnTextFrequenciesWithADecimalCommaReadAlikeInEveryLocale)
{
    const struct {
        const char* call;
        const char* written;
        const char* kHz;
    } qsos[] = {{"K1DC", "14,025", "14025"}, {"K2DC", "7,0235", "7024"},   {"K3DC", "1296,2", "1296200"},
                {"K4DC", "14.025", "14025"}, {"K5DC", "3,5", "3500"},      {"K6DC", "0,000", "-1"},
                {"K7DC", "14025", nullptr}};
    QByteArray file;
    QStringList stored;
    for (const auto& q : qsos) {
        QString line = MImport::TextEntryLine(CwQso(q.call));
        line.replace(41, 8, QString::fromLatin1(q.written).rightJustified(8));
        file += line.toUtf8() + "\r\n";
        if (q.kHz)
            stored << QString::fromLatin1(q.call) + '|' + q.kHz;
    }
    const QString path = WriteFile(QStringLiteral("commas.txt"), file);
    for (const char* locale : {"C", "de_DE"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scoped(locale);
        ASSERT_TRUE(scoped.ok());
        Db().Execute(QStringLiteral("DELETE FROM Tavo"));
        EXPECT_EQ(ImportReviewing(path, ImportDriver::TypeText),
                  QStringList{"K7DC: Frequency 14025 MHz is in no band, use ? for unknown"});
        EXPECT_EQ(Rows("SELECT Call, Frequency FROM Tavo ORDER BY TavoIndex"), stored.join(" / "));

        LogEntry typed;
        typed.x_frequency = "14,025";
        EXPECT_EQ(MImport::TextEntryLine(typed).mid(41, 8), "  14.025");
    }
}

// A last line that the file ends in before its line end and that lacks fields is stored as it reads and
// counted, so the operator can look at its QSO; a whole last line without a line end is not. A Cabrillo
// line cut before its call gives no QSO and is named for its cut.
TEST_F(Import, ALastLineCutShortIsCounted)
{
    const auto text = [](const char* call) {
        LogEntry e = CwQso(call);
        e.x_notes = QString(90, QLatin1Char('n'));
        return MImport::TextEntryLine(e).toUtf8();
    };
    const QByteArray cabrillo = "START-OF-LOG: 3.0\r\nCONTEST: ARRL-DX-CW\r\n" +
                                CabrilloQso("14025", "CW", "2024-02-17", "K1ABC", "100");
    const QByteArray ct = CTLine("06-Mar-99", "1234", "123", "20", "CW", "K1ABC", "599", "05");
    const QByteArray ct2 = CTLine("06-Mar-99", "1235", "124", "20", "CW", "K2ABC", "599", "05");
    const QString cut = QStringLiteral("\r\r1 line at the end of the file was cut short.");
    const struct {
        int type;
        const char* name;
        QByteArray bytes;
        QString result;  // after "2 entries added from '<name>'."
    } cases[] = {
        {ImportDriver::TypeText, "cut.txt", text("K1AB") + "\r\n" + text("K2AB").left(300), cut},
        {ImportDriver::TypeText, "whole.txt", text("K1AB") + "\r\n" + text("K2AB"), QString()},
        {ImportDriver::TypeCabrillo, "columns.log",
         cabrillo + "QSO: 14026 CW 2024-02-17 1201 W1AW          599 CT     K2ABC         599", cut},
        {ImportDriver::TypeCabrillo, "blanks.log", cabrillo + "QSO: 7010 CW 2024-02-17 1201 W1AW 599 CT K2ABC 599",
         cut},
        {ImportDriver::TypeCabrillo, "whole.log", cabrillo + "QSO: 7010 CW 2024-02-17 1201 W1AW 599 CT K2ABC 599 KW",
         QString()},
        {ImportDriver::TypeCTRes, "cut.res", ct + ct2.left(46), cut},
        {ImportDriver::TypeCTRes, "whole.res", ct + ct2.trimmed(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Execute(QStringLiteral("DELETE FROM Tavo"));
        scope.ui.ClearRecords();
        Answer(WriteFile(QString::fromLatin1(c.name), c.bytes), c.type == ImportDriver::TypeCTRes ? "CQWW" : "");
        EXPECT_TRUE(MImport::LogImport(c.type));
        EXPECT_EQ(Result("Import " + ImportDriver::TypeName(c.type) + " file"),
                  "2 entries added from '" + QString::fromLatin1(c.name) + "'." + c.result);
    }

    const QByteArray beforeTheCall = "QSO: 7010 CW 2024-02-17 1201 W1AW 599 CT";
    Answer(WriteFile(QStringLiteral("call.log"), cabrillo + beforeTheCall));
    EXPECT_TRUE(MImport::LogImport(ImportDriver::TypeCabrillo));
    EXPECT_EQ(CabrilloResult(), "1 entries added from 'call.log'.\r\r1 QSO lines were not read: the file ends inside "
                                "the line, the first: '" + beforeTheCall + "'.");
}

// DOS programs and editors end a file with ^Z after its last line (a few pad it with more): that byte
// ends the file for every reader. Nothing after it is a record, nothing goes to review, and no last line
// counts as cut short, also one the byte itself ends. Files joined byte for byte keep the ^Z of the first
// one between them: the reader reads on past it, and the QSOs after it are stored too.
TEST_F(Import, ADosEndOfFileByteEndsTheFileOnlyWhereNothingFollowsIt)
{
    const QByteArray first = MImport::TextEntryLine(CwQso("K1AB")).toUtf8();
    const QByteArray second = MImport::TextEntryLine(CwQso("K2AB")).toUtf8();
    const QByteArray text = first + "\r\n" + second;
    const QByteArray cabrillo = "START-OF-LOG: 3.0\r\nCONTEST: ARRL-DX-CW\r\n" +
                                CabrilloQso("14025", "CW", "2024-02-17", "K1AB", "100");
    const QByteArray ct = CTLine("06-Mar-99", "1234", "123", "20", "CW", "K1AB", "599", "05");
    const QByteArray ct2 = CTLine("06-Mar-99", "1235", "124", "20", "CW", "K2AB", "599", "05");
    const struct {
        int type;
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {ImportDriver::TypeText, "dos.txt", text + "\r\n\x1A"},
        {ImportDriver::TypeText, "padded.txt", text + "\r\n\x1A\x1A\x1A\x1A"},
        {ImportDriver::TypeText, "joined.txt", first + "\r\n\x1A" + second + "\r\n\x1A"},
        {ImportDriver::TypeText, "unended.txt", first + "\x1A" + second + "\x1A"},
        {ImportDriver::TypeText, "alone.txt", first + "\r\n\x1A\r\n" + second + "\r\n"},
        {ImportDriver::TypeCabrillo, "columns.log",
         cabrillo + CabrilloQso("14026", "CW", "2024-02-17", "K2AB", "100") + "END-OF-LOG:\r\n\x1A"},
        {ImportDriver::TypeCabrillo, "blanks.log",
         cabrillo + "QSO: 7010 CW 2024-02-17 1201 W1AW 599 CT K2AB 599 KW\r\n\x1A"},
        {ImportDriver::TypeCabrillo, "noexchange.log",
         cabrillo + "QSO: 7010 CW 2024-02-17 1201 W1AW 599 CT K2AB 599\x1A"},
        {ImportDriver::TypeCabrillo, "joined.log",
         cabrillo + "\x1A" + CabrilloQso("14026", "CW", "2024-02-17", "K2AB", "100") + "END-OF-LOG:\r\n"},
        {ImportDriver::TypeCTRes, "dos.res", ct + ct2 + "\x1A"},
        {ImportDriver::TypeCTRes, "joined.res", ct + "\x1A" + ct2 + "\x1A"},
        {ImportDriver::TypeCTRes, "unended.res", ct.chopped(2) + "\x1A" + ct2},
        {ImportDriver::TypeCTRes, "short.res", ct + ct2.left(46) + "\x1A"},
        {ImportDriver::TypeADIF, "dos.adi",
         "<EOH>\r\n" + Record("K1AB", "20240501") + Record("K2AB", "20240502") + "\x1A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Execute(QStringLiteral("DELETE FROM Tavo"));
        scope.ui.ClearRecords();
        ImportDriver driver(c.type);
        QStringList reviewed;
        driver.Review = [&](LogEntry& entry) {
            reviewed << entry.x_callsign + ": " + window.LastComment();
            return int(ImportDriver::ReviewSkip);
        };
        Answer(WriteFile(QString::fromLatin1(c.name), c.bytes), c.type == ImportDriver::TypeCTRes ? "CQWW" : "");
        EXPECT_TRUE(driver.Run());
        EXPECT_EQ(reviewed, QStringList());
        EXPECT_EQ(Rows("SELECT Call FROM Tavo ORDER BY TavoIndex"), "K1AB / K2AB");
        EXPECT_EQ(Result("Import " + ImportDriver::TypeName(c.type) + " file"),
                  "2 entries added from '" + QString::fromLatin1(c.name) + "'.");
    }
}

// A frequency written with its digits grouped as a locale groups them is a number to the entry's checks
// in that locale, and is judged by the band it stands for there: in no band, it goes to review in every
// locale. A decimal comma stays the decimal sign of the own format.
TEST_F(Import, OwnTextFrequenciesWithGroupedDigitsAreBandCheckedInEveryLocale)
{
    const struct {
        const char* call;
        const char* written;
        const char* kHz;  // stored without review; empty: reviewed (and skipped)
    } qsos[] = {
        {"K1GR", "14,025.0", ""}, {"K2GR", "14.025,0", ""}, {"K3GR", "14 025", ""}, {"K4GR", "14,025", "14025"},
        {"K5GR", "14.025", "14025"},
    };
    QByteArray file;
    QStringList stored, reviewed;
    for (const auto& q : qsos) {
        QString line = MImport::TextEntryLine(CwQso(q.call));
        line.replace(41, 8, QString::fromLatin1(q.written).rightJustified(8));
        file += line.toUtf8() + "\r\n";
        (*q.kHz ? stored : reviewed) << (*q.kHz ? QString::fromLatin1(q.call) + '|' + q.kHz : q.call);
    }
    const QString path = WriteFile(QStringLiteral("grouped.txt"), file);
    for (const char* locale : {"C", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scoped(locale);
        ASSERT_TRUE(scoped.ok());
        Db().Execute(QStringLiteral("DELETE FROM Tavo"));
        QStringList calls;
        for (const QString& review : ImportReviewing(path, ImportDriver::TypeText))
            calls << review.section(QLatin1Char(':'), 0, 0);
        EXPECT_EQ(calls, reviewed);
        EXPECT_EQ(Rows("SELECT Call, Frequency FROM Tavo ORDER BY TavoIndex"), stored.join(" / "));
    }
}

// An ADIF FREQ in no band with no BAND beside it goes to review under every locale, named by the value
// read, and Include as it stands is refused again: only a frequency in a band (1296.1 MHz is in 23 cm) or
// "?" is stored. A FREQ beside a BAND it is not in is read as every such mismatch: here as kHz of that
// band, with the FREQ in the notes.
TEST_F(Import, AnADIFFrequencyInNoBandGoesToReview)
{
    const struct {
        const char* call;
        const char* freq;
        const char* band;
        const char* read;  // the MHz a review names; nullptr: stored without one
    } records[] = {
        {"K1NB", "14025.0", "", "14025"}, {"K2NB", "14025", "", "14025"}, {"K3NB", "7000.5", "", "7000.5"},
        {"K4NB", "3000.0", "", "3000"},   {"K5NB", "1296.1", "", nullptr}, {"K6NB", "14025", "20m", nullptr},
    };
    QByteArray file = "No band\r\n<EOH>\r\n";
    QStringList reviews;
    for (const auto& r : records) {
        file += Item("CALL", r.call) + " <QSO_DATE:8>20240501 <TIME_ON:4>1200 " + Item("FREQ", r.freq) + ' ' +
                (*r.band ? Item("BAND", r.band) + ' ' : QByteArray()) + "<MODE:2>CW <EOR>\r\n";
        if (r.read)
            for (const char* answer : {"Include", "Skip"})
                reviews << QStringLiteral("%1 %2: Frequency %3 MHz is in no band, use ? for unknown")
                               .arg(QLatin1String(r.call), QLatin1String(answer), QLatin1String(r.read));
    }
    const QString path = WriteFile(QStringLiteral("noband.adi"), file);
    for (const char* locale : {"C", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scoped(locale);
        ASSERT_TRUE(scoped.ok());
        Db().Execute(QStringLiteral("DELETE FROM Tavo"));
        ImportDriver driver(ImportDriver::TypeADIF);
        QStringList reviewed;
        driver.Review = [&](LogEntry& entry) {
            const bool again = !reviewed.isEmpty() && reviewed.last().startsWith(entry.x_callsign + ' ');
            reviewed << entry.x_callsign + (again ? " Skip: " : " Include: ") + window.LastComment();
            return int(again || reviewed.size() > 20 ? ImportDriver::ReviewSkip : ImportDriver::ReviewInclude);
        };
        Answer(path);
        EXPECT_TRUE(driver.Run());
        EXPECT_EQ(reviewed, reviews);
        EXPECT_EQ(Rows("SELECT Call, Frequency, Notes FROM Tavo ORDER BY TavoIndex"),
                  "K5NB|1296100| / K6NB|14025|Freq: 14025");
    }
}

// A reader's doubt belongs to its entry alone: an entry in no band that also fails a check is reviewed
// once, and the clean entry after it is not reviewed for that doubt.
TEST_F(Import, AReadersDoubtIsForgottenWithItsEntry)
{
    LogEntry doubtful = CwQso("K1BAD");
    doubtful.x_frequency = "500";
    doubtful.x_qsodate = "13/45/24";
    const QByteArray lines =
        MImport::TextEntryLine(doubtful).toUtf8() + "\r\n" + MImport::TextEntryLine(CwQso("K2OK")).toUtf8() + "\r\n";
    const QString path = WriteFile(QStringLiteral("doubt.txt"), lines);
    EXPECT_EQ(ImportReviewing(path, ImportDriver::TypeText).size(), 1);
    EXPECT_EQ(Rows("SELECT Call FROM Tavo"), "K2OK");
}

TEST_F(Import, CabrilloFrequencies)
{
    const char* const cases[][2] = {
        {"14025", "14.025"}, {"1800", "1.8"},   {"50", "50"},      {"50125", "50.125"}, {"C", "222"},
        {"1.2", "1296"},     {"241", "?"},      {"Z", "?"},        {"144", "144"},      {"9", "902"},
        {"70", "70"},        {"902", "902"},    {"1.2G", "1296"},  {"2.3G", "2304"},    {"3.4G", "3456"},
        {"5.7G", "5760"},    {"10G", "10000"},  {"24G", "24000"},  {"47G", "?"},        {"241G", "?"},
        {"LIGHT", "?"},      {"144200", "144.2"},  {"475", "0.475"},     {"137", "0.137"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MImport::CabrilloFrequency(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
}

}  // namespace
}  // namespace ADIFTest
