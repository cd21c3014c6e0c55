// Opening a current log of 100,000 QSOs, as the main window does at start-up: the table checks, the
// named values, the stored queries and the corrections' gates, with the shipped prefix file loaded.
//
// Target: LogOpen of a current 100,000-QSO log in 0.5 s or less. The log is generated once into a
// temporary folder (created, opened once so that it is complete and corrected, filled, closed).
// Run: build/bench/bench_logdb

#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/ScriptedUi.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kQsos = 100000;

QString ShippedData()
{
    return QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../data"));
}

struct BenchLog {
    QTemporaryDir data;
    QString path;
    bool ready = false;
};

// Fills the log with QSOs shaped like a station's: calls, dates over twenty years, bands and modes,
// a tenth with a QSL address and award dates.
void Fill(Dao::Database& db)
{
    const char* prefixes[][2] = {{"K", "W"}, {"DL", "DL"}, {"JA", "JA"}, {"G", "G"}, {"VE", "VE"},
                                 {"EA", "EA"}, {"OK", "OK"}, {"UA", "UA"}, {"VK", "VK"}, {"PY", "PY"}};
    const char* modes[] = {"CW", "SSB", "FT8", "RTTY"};
    const int bands[] = {1830, 3525, 7025, 14025, 21025, 28025};
    QRandomGenerator random(2024);
    db.BeginTrans();
    for (int i = 1; i <= kQsos; ++i) {
        const auto& p = prefixes[random.bounded(10)];
        const QString call = QString::fromLatin1(p[0]) + QString::number(random.bounded(10)) +
                             QChar(u'A' + random.bounded(26)) + QChar(u'A' + random.bounded(26));
        const int date = 20040101 + random.bounded(20) * 10000 + random.bounded(12) * 100 + random.bounded(28);
        const int time = random.bounded(24) * 100 + random.bounded(60);
        const int freq = bands[random.bounded(6)] + random.bounded(50);
        db.Execute(QStringLiteral("INSERT INTO [Tavo] ([Date], [When], [Time], [Call], [Frequency], [Mhz], [RSTOut], "
                                  "[RSTIn], [Mode], [Power], [Prefix], [Country], [Name], [QTH], [Notes], [State]) "
                                  "VALUES (?, ?, ?, ?, ?, ?, '599', '599', ?, 100, ?, ?, 'Op', 'Somewhere', ?, '')"),
                   {date, double(date) * 100000 + time + i * 1e-6, time, call, freq, freq / 1000,
                    QString::fromLatin1(modes[random.bounded(4)]), QString::fromLatin1(p[1]), QStringLiteral("Country"),
                    i % 7 == 0 ? QStringLiteral("tnx fer QSO") : QString()});
        if (i % 10 == 0) {
            db.Execute(QStringLiteral("INSERT INTO [Address] ([TavoIndex], [Address1], [Address2]) VALUES (?, ?, ?)"),
                       {i, QStringLiteral("1 Main Street"), QStringLiteral("Anytown")});
            db.Execute(QStringLiteral("INSERT INTO [Awards] ([TavoIndex], [ADate1]) VALUES (?, ?)"), {i, date});
        }
    }
    db.CommitTrans();
}

BenchLog& Log()
{
    static BenchLog log;
    if (log.ready)
        return log;
    ProgramOptions::Current().sInstallAreaName = ShippedData();
    ProgramOptions::Current().sDataAreaName = log.data.path();
    MStates::StatesInit();
    if (!MPrefixes::PrefixFileLoad())
        return log;
    log.path = log.data.filePath(QStringLiteral("bench.log"));
    Tavo::Get().sCurrentLogPath = log.path;
    if (!TavoDB::LogCreate(log.path) || !TavoDB::LogOpen(log.path, true, false))
        return log;
    Fill(*TavoDB::Get().oLogDatabase);
    TavoDB::LogClose();
    log.ready = true;
    return log;
}

void BM_LogOpenCurrent(benchmark::State& state)
{
    BenchLog& log = Log();
    if (!log.ready) {
        state.SkipWithError("the log could not be generated");
        return;
    }
    for (auto _ : state) {
        const bool open = TavoDB::LogOpen(log.path, true, false);
        state.PauseTiming();
        if (!open)
            state.SkipWithError("LogOpen failed");
        TavoDB::LogClose();
        state.ResumeTiming();
    }
    state.counters["qsos"] = kQsos;
}
BENCHMARK(BM_LogOpenCurrent)->Unit(benchmark::kMillisecond);

// The whole round of the main window's open and close, shared as when the log option says so.
void BM_LogOpenCloseShared(benchmark::State& state)
{
    BenchLog& log = Log();
    if (!log.ready) {
        state.SkipWithError("the log could not be generated");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(TavoDB::LogOpen(log.path, false, false));
        TavoDB::LogClose();
    }
}
BENCHMARK(BM_LogOpenCloseShared)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Ui::ScriptedBackend ui;  // a failure shows a box; never wait for a person
    Ui::Install(&ui);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Ui::Install(nullptr);
    for (const Ui::Record& record : ui.Records())
        qWarning("%s: %s", qPrintable(record.title), qPrintable(record.text));
    return 0;
}
