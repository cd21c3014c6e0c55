/*
 * Sets up what benchmarks share: reference data, a generated log, a loaded main window and a main
 * function. Each stage calls the one before it, so MainWindow brings in Generated, which brings in
 * ReferenceData. Results sit in function-local statics, and a stage that failed is tried again on
 * the next call. RunBenchmarks supplies the QApplication and the scripted Ui that the window
 * needs, so MainWindow belongs inside a benchmark run by it.
 */
#include "bench/support/BenchLog.h"

#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "logwindow/LogForm.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/ScriptedUi.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace BenchLog {

QString ShippedData()
{
    // The macro is a string literal joined to "/data" by the compiler, so the folder is fixed at
    // build time.
    return QStringLiteral(BREVON_SOURCE_DIR "/data");
}

namespace {

// Calls, dates over twenty years, bands and modes, one own-station row, a tenth with award dates and a
// QSL address.
void Fill(Dao::Database& db, QStringList& sample)
{
    // The first text starts the call, the second goes into the Prefix column: K calls are stored
    // under W.
    const char* prefixes[][2] = {{"K", "W"}, {"DL", "DL"}, {"JA", "JA"}, {"G", "G"}, {"VE", "VE"},
                                 {"EA", "EA"}, {"OK", "OK"}, {"UA", "UA"}, {"VK", "VK"}, {"PY", "PY"}};
    const char* modes[] = {"CW", "SSB", "FT8", "RTTY"};
    const int bands[] = {1830, 3525, 7025, 14025, 21025, 28025};
    QRandomGenerator random(2024);
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO [StationInfo] ([MyCall], [MyCQZone], [MyITUZone], [MyCity]) "
                              "VALUES ('XX9XX', 5, 8, 'Home')"));
    for (int i = 1; i <= kQsos; ++i) {
        const auto& p = prefixes[random.bounded(10)];
        QString call = QString::fromLatin1(p[0]) + QString::number(random.bounded(10)) +
                       QChar(u'A' + random.bounded(26)) + QChar(u'A' + random.bounded(26));
        // 100,000 / 150 is 666 in whole numbers, so records 666, 1332 and so on to 99,900 get the
        // heavy call, 150 in all.
        if (i % (kQsos / kHeavyCallQsos) == 0)
            call = kHeavyCall;
        // Sampling follows the replacement, so the list holds calls as stored. No multiple of 1000
        // up to kQsos is also one of 666, so the heavy call is never among the 100 samples.
        if (i % 1000 == 0)
            sample << call;
        // The years run from 2004 to 2023; days end at 28 to be valid in every month.
        const int date = 20040101 + random.bounded(20) * 10000 + random.bounded(12) * 100 + random.bounded(28);
        const int time = random.bounded(24) * 100 + random.bounded(60);
        const int freq = bands[random.bounded(6)] + random.bounded(50);
        db.Execute(QStringLiteral("INSERT INTO [Tavo] ([Date], [When], [Time], [Call], [Frequency], [Mhz], [RSTOut], "
                                  "[RSTIn], [Mode], [Power], [Prefix], [Country], [Name], [QTH], [Notes], [State], "
                                  "[InfoIndex], [QSLSent], [QSLRcvd]) "
                                  "VALUES (?, ?, ?, ?, ?, ?, '599', '599', ?, 100, ?, ?, 'Op', 'Somewhere', ?, '', 1, "
                                  "?, -2)"),
                   {date, double(date) * 100000 + time, time, call, freq, freq / 1000,
                    QString::fromLatin1(modes[random.bounded(4)]), QString::fromLatin1(p[1]), QStringLiteral("Country"),
                    i % 7 == 0 ? QStringLiteral("tnx fer QSO") : QString(), i % 3 == 0 ? date : -2});
        if (i % 10 == 0) {
            // The loop counter serves as the QSO's index, which relies on a new log numbering its
            // rows from 1 in order.
            db.Execute(QStringLiteral("INSERT INTO [Address] ([TavoIndex], [Address1], [Address2]) VALUES (?, ?, ?)"),
                       {i, QStringLiteral("1 Main Street"), QStringLiteral("Anytown")});
            db.Execute(QStringLiteral("INSERT INTO [Awards] ([TavoIndex], [ADate1]) VALUES (?, ?)"), {i, date});
        }
    }
    db.CommitTrans();
}
}  // namespace

bool ReferenceData()
{
    static QTemporaryDir data;
    static bool loaded = false;
    if (loaded)
        return true;
    ProgramOptions::Current().sInstallAreaName = ShippedData();
    ProgramOptions::Current().sDataAreaName = data.path();
    MStates::StatesInit();
    MBandsModes::BandsModesInit();
    // Only the prefix load decides success; while it fails, loaded stays false and the next call
    // repeats the setup.
    loaded = MPrefixes::PrefixFileLoad();
    return loaded;
}

const Log& Generated()
{
    static Log log;
    if (log.ready)
        return log;
    if (!ReferenceData())
        return log;
    log.path = QDir(ProgramOptions::Current().sDataAreaName).filePath(QStringLiteral("bench.log"));
    Tavo::Get().sCurrentLogPath = log.path;
    if (!TavoDB::LogCreate(log.path) || !TavoDB::LogOpen(log.path, true, false))
        return log;
    Fill(*TavoDB::Get().oLogDatabase, log.calls);
    // The log is closed so that each benchmark can open it in its own way.
    TavoDB::LogClose();
    log.ready = true;
    return log;
}

LogForm* MainWindow()
{
    static LogForm* form = nullptr;
    if (form)
        return form;
    const Log& log = Generated();
    if (!log.ready)
        return nullptr;
    ProgramOptions::Current().sIniFileName = QStringLiteral("Tavo.ini");
    TavoInfo::Current().ConfigRead();
    if (!LogForm::Load())
        return nullptr;
    form = LogForm::Loaded();
    // The selection runs only once the log is open. On failure form goes back to null, so a
    // half-prepared window is never returned.
    if (!form->LogFileOpen(log.path, false, false) ||
        !LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain))
        form = nullptr;
    return form;
}

int RunBenchmarks(int argc, char** argv)
{
    // Qt picks its platform plugin in the QApplication constructor, so the variable must be set
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Ui::ScriptedBackend ui;  // a failure shows a box; never wait for a person
    Ui::Install(&ui);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The log is closed while the scripted Ui is still installed, so a box raised by closing is
    // recorded too. The Ui is then uninstalled before the local object goes out of scope.
    TavoDB::LogClose();
    Ui::Install(nullptr);
    for (const Ui::Record& record : ui.Records())
        qWarning("%s: %s", qPrintable(record.title), qPrintable(record.text));
    return 0;
}

}  // namespace BenchLog
