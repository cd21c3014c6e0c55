// Whole validation runs: a LoTW file against a small log, in validation and in apply mode.

#include "core/LogWindowLink.h"
#include "core/TavoInfo.h"
#include "importexport/MImport.h"
#include "lotw/MLoTW.h"
#include "lotw/tests/LoTWFixture.h"
#include "testsupport/StuckFifo.h"
#include "reports/MReports.h"
#include "reports/ReportForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QGroupBox>
#include <QLineEdit>

namespace LoTWTest {
namespace {

class Validate : public Fixture {
protected:
    Validate() { MReports::Reset(); }
    ~Validate() override
    {
        MReports::ReportsCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MReports::Reset();
    }

    void SetUp() override
    {
        Fixture::SetUp();
        auto store = [this](const char* call, const char* time, const char* mhz, const char* mode, const char* prefix,
                            const char* zone = "", const char* state = "") {
            LogEntry e = Qso(call, "03/05/24", time, mhz, mode);
            e.x_prefix = prefix;
            e.x_zone = zone;
            e.x_state = state;
            return Save(e);
        };
        k1abc = store("K1ABC", "1200", "14.025", "CW", "W");
        ve3xy = store("VE3XY", "1300", "7.150", "USB", "VE", "", "ON");
        ok1ab = store("OK1AB", "1400", "21.200", "SSB", "OK", "15");
        w2xx = store("W2XX", "1500", "14.200", "SSB", "W");
        k3zz = store("K3ZZ", "1600", "14.010", "CW", "W");
        const QString own = F("STATION_CALLSIGN", "N0OWN");
        file = WriteFile(QStringLiteral("All-2024-06-01.adi"),
                         LoTWFile({Rec("K1ABC", "20240305", "120100", "14.025", "CW", F("DXCC", "291") + own),
                                   Rec("VE3XY", "20240305", "130200", "7.150", "SSB", F("DXCC", "1") + F("STATE", "QC") + own),
                                   Rec("OK1AB", "20240305", "140000", "21.200", "SSB", F("DXCC", "503") + F("CQZ", "41") + own),
                                   Rec("W2XX", "20240305", "150000", "14.200", "SSB", own),
                                   Rec("JA1ZZ", "20240305", "170000", "14.010", "CW", own),
                                   Rec("K3ZZ", "20240305", "160000", "14.010", "CW", F("QSLRDATE", "20240310") + own)}));
    }

    // The lines of the report window (its first page).
    static QStringList ReportLines()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<ReportForm*>(w); form && form->isVisible())
                return form->PageLines();
        return {};
    }

    // The calls whose stored LoTW received date is set, in key order.
    QString Received() { return Rows("SELECT [Call] FROM Tavo WHERE LOTWRCVD > 0 ORDER BY TavoIndex"); }

    QString file;
    int32_t k1abc = 0, ve3xy = 0, ok1ab = 0, w2xx = 0, k3zz = 0;
};

TEST_F(Validate, ValidationReportsWithoutChangingTheLog)
{
    scope.ui.PushOK();  // report options
    EXPECT_TRUE(MLoTW::LoTWDataValidate(file, false)) << qPrintable(scope.ui.Texts().join('\n'));
    const QStringList lines = ReportLines();
    const QString text = lines.join('\n');
    EXPECT_TRUE(text.contains(" LoTW records with no matching entry in log\n\n JA1ZZ           03/05/24 1700    20M       CW"
                              "   No matching entry in log"))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(" LoTW records with bad field values\n\n OK1AB           03/05/24 1400    15M      SSB"
                              "   Bad Zone: 41"))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(" LoTW records with field values conflicting with log\n\n VE3XY           03/05/24 1302"
                              "    40M      SSB   State: ON/QC"))
        << qPrintable(text);
    EXPECT_TRUE(lines.contains(" Records found: 6, Not in log: 1, Bad: 1, Conflicts: 1")) << qPrintable(text);
    EXPECT_EQ(Received(), "");
    EXPECT_FALSE(Db().TableExists("LOTWReport"));
}

TEST_F(Validate, ApplyWithOneSkipSetsReceivedOnTheAppliedEntries)
{
    ClickingUi ui;
    Ui::ScopedBackend installed(ui);
    ui.PushYes();  // apply warning
    ui.PushOK();   // report options
    ui.clicks = {{"LOTWEdit", "CmdSkip"}, {"LOTWEdit", "CmdApply"}};
    QList<int> levels;  // open transactions while the conflict editor asks
    ui.work = [&](QDialog&) { levels << Db().TransactionLevel(); };
    EXPECT_TRUE(MLoTW::LoTWDataValidate(file, true)) << qPrintable(ui.Texts().join('\n'));
    EXPECT_EQ(ui.dialogs, QStringList({"LoTWWarn", "ReportOptionsForm", "LOTWEdit", "LOTWEdit"}));
    EXPECT_EQ(levels, QList<int>({0, 0}));
    EXPECT_EQ(Db().TransactionLevel(), 0);
    const QStringList lines = ReportLines();
    EXPECT_TRUE(lines.contains(" Records found: 6, Not in log: 1, Bad: 1, Conflicts: 1, Skipped: 1, Applied: 4"))
        << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines.contains(" LoTW records with field values conflicting with log (* = skipped, not applied to log)"))
        << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines.join('\n').contains("*VE3XY")) << qPrintable(lines.join('\n'));
    EXPECT_EQ(Received(), "K1ABC / OK1AB / W2XX / K3ZZ");
    EXPECT_EQ(Rows("SELECT LOTWRCVD FROM Tavo WHERE TavoIndex=?", {k3zz}), "20240310");
    EXPECT_EQ(Rows("SELECT [State] FROM Tavo WHERE TavoIndex=?", {ve3xy}), "ON");
    EXPECT_FALSE(Db().TableExists("LOTWReport"));
}

// The conflict editor's Stop, its window closed, or the operator's stop request end the loop: the report
// still comes, says that the run stopped and how many records of the file were not looked at, and the
// run does not count as done.
TEST_F(Validate, StopEndsTheLoopAndSaysHowManyRecordsWereNotLookedAt)
{
    const struct {
        const char* what;
        const char* button;  // pressed on the editor; one it lacks closes its window
        bool request;        // the operator asks to stop while the editor is open
        const char* totals;
        const char* received;
    } cases[] = {
        {"Stop", "CmdStop", false, " Records found: 2, Not in log: 0, Bad: 0, Conflicts: 1, Applied: 1", "K1ABC"},
        {"editor closed", "Closed", false, " Records found: 2, Not in log: 0, Bad: 0, Conflicts: 1, Applied: 1",
         "K1ABC"},
        {"stop request", "CmdApply", true, " Records found: 2, Not in log: 0, Bad: 0, Conflicts: 1, Applied: 2",
         "K1ABC / VE3XY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickingUi ui;
        Ui::ScopedBackend installed(ui);
        ui.PushYes();
        ui.PushOK();
        ui.clicks = {{"LOTWEdit", QString::fromLatin1(c.button)}};
        if (c.request)
            ui.work = [](QDialog&) { LogWindowLink::Current().StopRequestSet(true); };
        EXPECT_FALSE(MLoTW::LoTWDataValidate(file, true));
        const QStringList lines = ReportLines();
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.totals))) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(lines.contains(" Stopped before the end of the file: 4 more records in it were not looked at"))
            << qPrintable(lines.join('\n'));
        EXPECT_EQ(Received(), c.received);
        EXPECT_FALSE(Db().TableExists("LOTWReport"));
        MReports::ReportsCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MReports::Reset();
    }
}

// With "back up before import" on and the log changed since its last backup, an apply backs the log up
// once, before it changes anything; otherwise no backup is made.
TEST_F(Validate, ApplyBacksUpAChangedLogBeforeChangingIt)
{
    const struct {
        bool beforeImport;
        bool changed;
        int backups;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    QStringList receivedAtBackup;
    MLoTW::Seams().LogBackup = [&] {
        receivedAtBackup << Received();
        return true;
    };
    for (const auto& c : cases) {
        receivedAtBackup.clear();
        TavoInfo::Current().bLogBackupBeforeImport = c.beforeImport;
        c.changed ? TavoDB::BackupDueMark() : (void)TavoDB::BackupDoneMark();
        ClickingUi ui;
        Ui::ScopedBackend installed(ui);
        ui.PushYes();  // apply warning
        ui.PushOK();   // report options
        ui.clicks = {{"LOTWEdit", "CmdStop"}};  // stopped at the first conflict: the run is not done
        EXPECT_FALSE(MLoTW::LoTWDataValidate(file, true)) << qPrintable(ui.Texts().join('\n'));
        EXPECT_EQ(receivedAtBackup.size(), c.backups) << c.beforeImport << c.changed;
        if (c.backups) {
            EXPECT_EQ(receivedAtBackup.value(0), "");
        }
    }
    EXPECT_EQ(Received(), "K1ABC");
    MLoTW::Seams() = MLoTW::Links();
}

TEST_F(Validate, RefusalsEndWithoutReportOrChange)
{
    // Apply answered No: nothing else is asked.
    EXPECT_FALSE(MLoTW::LoTWDataValidate(file, true));
    EXPECT_EQ(scope.ui.Records().size(), 1);
    // Report options cancelled, then a file not flagged as LoTW declined.
    scope.ui.PushCancel();
    EXPECT_FALSE(MLoTW::LoTWDataValidate(file, false));
    QString other = WriteFile("other.adi", LoTWFile({Rec("K1ABC", "20240305", "120100", "14.025", "CW")}, "OtherLog"));
    scope.ui.PushOK();
    scope.ui.PushNo();
    EXPECT_FALSE(MLoTW::LoTWDataValidate(other, false));
    EXPECT_EQ(scope.ui.Records().last().text,
              "The file \"other.adi\" is not flagged as a LoTW file.\r\n\r\n"
              "Would you like to continue and treat this file as a LoTW file?");
    EXPECT_TRUE(ReportLines().isEmpty());
    EXPECT_FALSE(Db().TableExists("LOTWReport"));
    EXPECT_EQ(Received(), "");
    // A report that is no regular file is refused before it is opened (a FIFO's open would wait for a
    // writer).
    const StuckFifo fifo(DataPath(QStringLiteral("pipe.adi")));
    QString piped = fifo.Path();
    scope.ui.ClearRecords();
    EXPECT_FALSE(MLoTW::LoTWDataValidate(piped, false));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text,
              "Can't open ADIF file '" + piped + "'.\r\n(75) '" + piped + "' is not a regular file.");
    EXPECT_FALSE(fifo.Opened());
    EXPECT_FALSE(Db().TableExists("LOTWReport"));
    // No log open: only the message.
    Close();
    scope.ui.ClearRecords();
    EXPECT_FALSE(MLoTW::LoTWDataValidate(file, false));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "Can't validate or apply LoTW data, no log open.");
}

TEST_F(Validate, QsoDataProblemsAndIgnoredOwnCalls)
{
    const QString path = WriteFile(
        "problems.adi",
        LoTWFile({Rec(QString(), QString(), "120000", "14.025", "CW", F("STATION_CALLSIGN", "N0OWN")),
                  Rec("K1ABC", "20241345", "9999", "14.025", "CW", F("STATION_CALLSIGN", "N0OWN")),
                  // a year the log's two-digit years cannot hold (today is 2024), not moved a century
                  Rec("K2ABC", "19250105", "120000", "14.025", "CW", F("STATION_CALLSIGN", "N0OWN")),
                  Rec("K1ABC", "20240305", "120100", "14.025", "CW", F("STATION_CALLSIGN", "N0OWN/M"))}));
    ClickingUi ui;
    Ui::ScopedBackend installed(ui);
    ui.PushOK();  // report options
    // Two own calls: the chooser, with N0OWN/M unticked.
    ui.clicks = {{"LOTWCallsigns", "CmdOK"}};
    ui.work = [](QDialog& d) {
        if (auto* box = d.findChild<QAbstractButton*>("CallCheckbox2"))
            box->setChecked(false);
    };
    EXPECT_TRUE(MLoTW::LoTWDataValidate(const_cast<QString&>(path), false)) << qPrintable(ui.Texts().join('\n'));
    const QString text = ReportLines().join('\n');
    EXPECT_TRUE(text.contains("Missing callsign\n")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Missing QSO date")) << qPrintable(text);
    EXPECT_TRUE(text.contains("   Bad QSO Date: 13/45/24\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains("   Bad QSO Date: 19250105\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains(" Records found: 3, Not in log: 3, Bad: 0, Conflicts: 0")) << qPrintable(text);
}

// A report of thirty own calls offers all thirty; the QSOs of a call beyond the 24th that the operator
// unticks are passed over, those of the others are processed.
TEST_F(Validate, EveryOwnCallOfTheReportIsOffered)
{
    QStringList records;
    for (int i = 1; i <= 30; ++i)
        records << Rec(QStringLiteral("K%1AB").arg(i), "20240305", "120000", "14.025", "CW",
                       F("STATION_CALLSIGN", QStringLiteral("N%1OWN").arg(i)));
    const QString path = WriteFile("thirty.adi", LoTWFile(records));
    ClickingUi ui;
    Ui::ScopedBackend installed(ui);
    ui.PushOK();  // report options
    ui.clicks = {{"LOTWCallsigns", "CmdOK"}};
    int offered = 0;
    ui.work = [&offered](QDialog& d) {
        for (auto* box : d.findChildren<QAbstractButton*>(QRegularExpression("^CallCheckbox\\d+$")))
            offered += box->isHidden() ? 0 : 1;
        if (auto* box = d.findChild<QAbstractButton*>("CallCheckbox27"))
            box->setChecked(false);
    };
    EXPECT_TRUE(MLoTW::LoTWDataValidate(const_cast<QString&>(path), false)) << qPrintable(ui.Texts().join('\n'));
    EXPECT_EQ(offered, 30);
    const QString text = ReportLines().join('\n');
    // The report's first page, in call order, holds K10AB to K3AB.
    for (const char* call : {"K25AB", "K26AB", "K28AB", "K29AB", "K30AB"})
        EXPECT_TRUE(text.contains(QLatin1String(call) + "           03/05/24 1200")) << call;
    EXPECT_FALSE(text.contains("K27AB")) << qPrintable(text);
}

// A report fetched with every QSO ("QSL ONLY: NO") lists the QSOs LoTW has not confirmed with QSL_RCVD N
// (or R): they are matched and reported, and nothing of them reaches the log, neither a received date
// nor a station field. A confirmation without a date still counts from today.
TEST_F(Validate, UnconfirmedRecordsOfAFullReportConfirmNothing)
{
    const QString own = F("STATION_CALLSIGN", "N0OWN");
    const auto rec = [&own](const char* call, const char* time, const char* mhz, const char* mode, const char* rcvd,
                            const QString& more) {
        return F("CALL", call) + F("QSO_DATE", "20240305") + F("TIME_ON", time) + F("FREQ", mhz) + F("MODE", mode) +
               F("QSL_RCVD", rcvd) + more + own;
    };
    QByteArray report = LoTWFile({rec("K1ABC", "120000", "14.025", "CW", "N", F("DXCC", "291") + F("CQZ", "05") +
                                                                                 F("GRIDSQUARE", "FN42ab")),
                                  rec("W2XX", "150000", "14.200", "SSB", "R", QString()),
                                  rec("OK1AB", "140000", "21.200", "SSB", "Y", QString()),
                                  rec("K3ZZ", "160000", "14.010", "CW", "Y", F("QSLRDATE", "20240310"))});
    report.replace("ARRL Logbook of the World Status Report\n",
                   "ARRL Logbook of the World Status Report\nQuery:\n    QSL ONLY: NO\n");
    QString path = WriteFile(QStringLiteral("All-2024-06-01.adi"), report);
    const QString unconfirmed = " K1ABC           03/05/24 1200    20M       CW   Not confirmed\n"
                                " W2XX            03/05/24 1500    20M      SSB   Not confirmed\n";

    scope.ui.PushOK();
    EXPECT_TRUE(MLoTW::LoTWDataValidate(path, false)) << qPrintable(scope.ui.Texts().join('\n'));
    QString text = ReportLines().join('\n');
    EXPECT_TRUE(text.contains(" LoTW records not confirmed\n\n" + unconfirmed)) << qPrintable(text);
    EXPECT_TRUE(text.contains(" Records found: 4, Not in log: 0, Bad: 0, Conflicts: 0, Not confirmed: 2\n"))
        << qPrintable(text);
    MReports::ReportsCloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    scope.ui.PushYes();  // apply warning
    scope.ui.PushOK();
    EXPECT_TRUE(MLoTW::LoTWDataValidate(path, true)) << qPrintable(scope.ui.Texts().join('\n'));
    text = ReportLines().join('\n');
    EXPECT_TRUE(text.contains(" LoTW records not confirmed (not applied to log)\n\n" + unconfirmed))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(" Records found: 4, Not in log: 0, Bad: 0, Conflicts: 0, Not confirmed: 2, Applied: 2\n"))
        << qPrintable(text);
    EXPECT_EQ(Rows("SELECT [Call], LOTWRCVD, Zone, Grid FROM Tavo WHERE TavoIndex IN (?,?,?,?) ORDER BY TavoIndex",
                   {k1abc, ok1ab, w2xx, k3zz}),
              "K1ABC|-2|-2| / OK1AB|20240601|15| / W2XX|-2|-2| / K3ZZ|20240310|-2|");  // -2: stored empty
    EXPECT_EQ(Received(), "OK1AB / K3ZZ");
}

// LoTW gives a Japanese station's city code as its county, under its prefecture: no county list holds
// it, so it is neither bad nor a conflict and is applied as given, also where the conflict editor puts
// the QSO into Japan. A US station's county under a state that is no US state is still bad, and the
// editor still refuses it.
TEST_F(Validate, CountiesOfCountriesWithoutACountyListAreApplied)
{
    const int32_t ja1xyz = Store("JA1XYZ", "03/06/24", "1200", "14.025", "CW", "JA");
    const int32_t w1xyz = Store("W1XYZ", "03/06/24", "1300", "14.025", "CW", "W");
    const int32_t ja2xyz = Store("JA2XYZ", "03/06/24", "1400", "14.025", "CW", "W");
    const QString japan = F("DXCC", "339") + F("STATE", "46") + F("CNTY", "4601");
    QString path = WriteFile("counties.adi",
                             LoTWFile({Rec("JA1XYZ", "20240306", "120000", "14.025", "CW", japan),
                                       Rec("W1XYZ", "20240306", "130000", "14.025", "CW",
                                           F("DXCC", "291") + F("STATE", "46") + F("CNTY", "4601")),
                                       Rec("JA2XYZ", "20240306", "140000", "14.025", "CW", japan)}));

    scope.ui.PushOK();
    EXPECT_TRUE(MLoTW::LoTWDataValidate(path, false)) << qPrintable(scope.ui.Texts().join('\n'));
    QString text = ReportLines().join('\n');
    EXPECT_TRUE(text.contains(" LoTW records with bad field values\n\n W1XYZ           03/06/24 1300    20M       CW"
                              "   Bad State: 46, Bad County: 4601\n"))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(" LoTW records with field values conflicting with log\n\n JA2XYZ          03/06/24 1400"
                              "    20M       CW   Prefix: W/JA\n"))
        << qPrintable(text);
    EXPECT_FALSE(text.contains("JA1XYZ")) << qPrintable(text);
    MReports::ReportsCloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The operator: Apply on the US station's editor (refused), then Skip; Japan chosen for the other.
    ClickingUi ui;
    Ui::ScopedBackend installed(ui);
    ui.PushYes();  // apply warning
    ui.PushOK();   // report options
    ui.clicks = {{"LOTWEdit", "CmdSkip"}, {"LOTWEdit", "CmdApply"}};
    QStringList refusals;
    ui.work = [&](QDialog& d) {
        if (d.windowTitle().contains("W1XYZ")) {
            d.findChild<QAbstractButton*>("CmdApply")->click();
            for (QGroupBox* frame : d.findChildren<QGroupBox*>())
                if (frame->title().startsWith("State -"))
                    refusals << frame->title();
            EXPECT_TRUE(d.isVisible());
        } else if (d.windowTitle().contains("JA2XYZ")) {
            d.findChild<QLineEdit*>("PrefixText")->setText("JA");
        }
    };
    EXPECT_TRUE(MLoTW::LoTWDataValidate(path, true)) << qPrintable(ui.Texts().join('\n'));
    EXPECT_EQ(ui.dialogs, QStringList({"LoTWWarn", "ReportOptionsForm", "LOTWEdit", "LOTWEdit"}));
    EXPECT_EQ(refusals, QStringList{"State - Bad state value"});
    EXPECT_TRUE(ReportLines().contains(" Records found: 3, Not in log: 0, Bad: 1, Conflicts: 1, Skipped: 1, Applied: 2"))
        << qPrintable(ReportLines().join('\n'));
    EXPECT_EQ(Rows("SELECT [Call], Prefix, [State], County, LOTWRCVD FROM Tavo WHERE TavoIndex IN (?,?,?) "
                   "ORDER BY TavoIndex",
                   {ja1xyz, w1xyz, ja2xyz}),
              "JA1XYZ|JA|46|4601|20240601 / W1XYZ|W|||-2 / JA2XYZ|JA|46|4601|20240601");
}

TEST_F(Validate, RealReportFormatApplies)
{
    const int32_t w1xyz = Save(Qso("W1XYZ", "01/10/24", "1234", "14.074", "FT8"));
    const QByteArray report =
        "ARRL Logbook of the World Status Report\n"
        "Generated at 2024-06-01 10:00:00\n"
        "for k1abc\n"
        "Query:\n"
        "    OWNCALL: K1ABC\n\n"
        "<PROGRAMID:4>LoTW\n\n"
        "<APP_LoTW_LASTQSL:19>2024-01-15 08:00:00\n\n"
        "<APP_LoTW_NUMREC:1>1\n\n"
        "<eoh>\n\n"
        "<APP_LoTW_OWNCALL:5>K1ABC\n"
        "<STATION_CALLSIGN:5>K1ABC\n"
        "<MY_DXCC:3>291\n"
        "<MY_STATE:2>MA // State: Massachusetts\n"
        "<CALL:5>W1XYZ\n"
        "<BAND:3>20M\n"
        "<FREQ:8>14.07400\n"
        "<MODE:3>FT8\n"
        "<APP_LoTW_MODEGROUP:4>DATA\n"
        "<QSO_DATE:8>20240110\n"
        "<APP_LoTW_RXQSO:19>2024-01-10 12:40:00 // QSO record inserted/modified at LoTW\n"
        "<TIME_ON:6>123400\n"
        "<APP_LoTW_QSO_TIMESTAMP:20>2024-01-10T12:34:00Z // QSO Date & Time; ISO-8601\n"
        "<QSL_RCVD:1>Y\n"
        "<QSLRDATE:8>20240115\n"
        "<DXCC:3>291\n"
        "<COUNTRY:24>UNITED STATES OF AMERICA\n"
        "<PFX:2>W1\n"
        "<STATE:2>MA // Massachusetts\n"
        "<CNTY:12>MA,MIDDLESEX // Middlesex\n"
        "<CQZ:2>05\n"
        "<ITUZ:2>08\n"
        "<GRIDSQUARE:6>FN42ab\n"
        "<eor>\n";
    QString path = WriteFile("Since-2024-01-01.adi", report);
    scope.ui.PushYes();
    scope.ui.PushOK();
    EXPECT_TRUE(MLoTW::LoTWDataValidate(path, true)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(ReportLines().contains(" Records found: 1, Not in log: 0, Bad: 0, Conflicts: 0, Applied: 1"))
        << qPrintable(ReportLines().join('\n'));
    EXPECT_EQ(Rows("SELECT LOTWRCVD, [State], County, Grid, Zone, Prefix, Country FROM Tavo WHERE TavoIndex=?", {w1xyz}),
              "20240115|MA|Middlesex|FN42ab|5|W|United States");
}

// A log exported by a program that writes FREQ in Hz beside BAND (and 0 where it had no frequency),
// imported: every QSO has its band's frequency, and the LoTW report on them finds each one.
TEST_F(Validate, QsosOfAnExportInHertzAreFoundByTheirReport)
{
    const struct {
        const char *call, *time, *freq, *band, *mhz;
    } qsos[] = {
        {"W1AA", "0900", "14025000", "20m", "14.025"},   {"W1BB", "0910", "7023000", "40m", "7.023"},
        {"W1CC", "0920", "144300000", "2m", "144.300"}, {"W1DD", "0930", "1296200000", "23cm", "1296.200"},
        {"W1EE", "0940", "0", "15m", "21.000"},
    };
    QByteArray file = "Export\r\n<PROGRAMID:5>Other<EOH>\r\n";
    QStringList report;
    for (const auto& q : qsos) {
        file += (F("CALL", q.call) + "<QSO_DATE:8>20240305" + F("TIME_ON", q.time) + F("FREQ", q.freq) +
                 F("BAND", q.band) + "<MODE:2>CW<EOR>\r\n")
                    .toLatin1();
        report << Rec(q.call, "20240305", QString(q.time) + "00", q.mhz, "CW", F("STATION_CALLSIGN", "N0OWN"));
    }
    TavoInfo::Current().iImportStationInfoSource = 3;
    for (int i = 0; i < 3; ++i)
        scope.ui.PushOK();  // the three pages of the import options
    scope.ui.PushYes();
    scope.ui.PushText(WriteFile(QStringLiteral("hz.adi"), file));
    ASSERT_TRUE(MImport::LogImport(MImport::ExportADIF));
    QStringList results;
    for (const Ui::Record& r : scope.ui.Records())
        if (r.title == QLatin1String("Import ADIF file"))
            results << r.text;
    EXPECT_EQ(results.join('\n'),
              "5 entries added from 'hz.adi'.\r\r5 entries had a frequency outside their band: it was read in kHz or "
              "Hz where that fits, else the band's frequency was taken; the frequency of the file is in the notes.");
    EXPECT_EQ(Rows("SELECT Call, Frequency, Notes FROM Tavo WHERE TavoIndex > ? ORDER BY TavoIndex", {k3zz}),
              "W1AA|14025|Freq: 14025000 / W1BB|7023|Freq: 7023000 / W1CC|144300|Freq: 144300000 / "
              "W1DD|1296200|Freq: 1296200000 / W1EE|21000|Freq: 0");

    scope.ui.PushOK();  // report options
    QString lotw = WriteFile(QStringLiteral("hz-lotw.adi"), LoTWFile(report));
    EXPECT_TRUE(MLoTW::LoTWDataValidate(lotw, false));
    EXPECT_TRUE(ReportLines().contains(" Records found: 5, Not in log: 0, Bad: 0, Conflicts: 0"))
        << qPrintable(ReportLines().join('\n'));
}

}  // namespace
}  // namespace LoTWTest
