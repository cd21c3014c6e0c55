// Country resolution over a list of real calls, and loading the prefix file, on the shipped data.
//
// The calls come from /usr/share/hamradio-files/MASTER.SCP (the first 80,000) when it is installed,
// else from a generated list of the same size. Run: build/bench/bench_prefixes
#include "bench/support/BenchLog.h"
#include "core/ProgramOptions.h"
#include "platform/ScriptedUi.h"
#include "refdata/DXCallsigns.h"
#include "refdata/MPrefixes.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iterator>

namespace {

constexpr int kCallCount = 80000;

// Calls shaped like the ones a log sees: common prefixes, a digit, one to three letters, now and then a
// portable designator.
QStringList GeneratedCalls(int count)
{
    const char* prefixes[] = {"K", "W", "N", "AA", "KH6", "KL7", "VE", "VA", "G", "M", "DL", "DJ", "F", "I",
                              "EA", "JA", "JH", "UA", "RA", "R", "UR", "SP", "OK", "OH", "SM", "LA", "PA", "ON",
                              "VK", "ZL", "PY", "LU", "CE", "XE", "HA", "YO", "LZ", "9A", "S5", "4X", "KP4"};
    const char* designators[] = {"/P", "/M", "/QRP", "/4", "/MM", "/KH6"};
    QRandomGenerator random(2024);
    QStringList calls;
    calls.reserve(count);
    while (calls.size() < count) {
        QString call = QString::fromLatin1(prefixes[random.bounded(int(std::size(prefixes)))]);
        call += QChar(u'0' + random.bounded(10));
        for (int n = random.bounded(1, 4); n > 0; --n)
            call += QChar(u'A' + random.bounded(26));
        if (random.bounded(20) == 0)
            call += QString::fromLatin1(designators[random.bounded(int(std::size(designators)))]);
        calls.append(call);
    }
    return calls;
}

const QStringList& Calls()
{
    static const QStringList calls = [] {
        QStringList out;
        QFile file(QStringLiteral("/usr/share/hamradio-files/MASTER.SCP"));
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd() && out.size() < kCallCount) {
                const QByteArray line = file.readLine().trimmed();
                if (!line.isEmpty() && !line.startsWith('#'))
                    out.append(QString::fromLatin1(line));
            }
        }
        if (out.size() < kCallCount)
            out = GeneratedCalls(kCallCount);
        return out;
    }();
    return calls;
}

// The shipped install folder and a data folder of its own (which receives the shipped exception list).
QTemporaryDir& DataFolder()
{
    static QTemporaryDir folder;
    return folder;
}

void UseFolders(const QString& install, const QString& data)
{
    ProgramOptions::Current().sInstallAreaName = install;
    ProgramOptions::Current().sDataAreaName = data;
}

bool LoadShipped()
{
    UseFolders(BenchLog::ShippedData(), DataFolder().path());
    return MPrefixes::PrefixFileLoad() && MPrefixes::Table().iCountryCount > 300;
}

void Resolve(benchmark::State& state, const QString& date)
{
    if (!LoadShipped()) {
        state.SkipWithError("the shipped prefix file did not load");
        return;
    }
    const QStringList& calls = Calls();
    int found = 0;
    for (auto _ : state) {
        for (const QString& call : calls)
            found += MPrefixes::CallsignToPrefixIndex(call, date) > 0;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * calls.size());
    state.counters["calls"] = double(calls.size());
    state.counters["exceptions"] = double(oDXCallsigns().Count());
}

void BM_CallsignToPrefixIndex(benchmark::State& state)
{
    Resolve(state, QString());
}
BENCHMARK(BM_CallsignToPrefixIndex)->Unit(benchmark::kMillisecond);

void BM_CallsignToPrefixIndexDated(benchmark::State& state)
{
    Resolve(state, QStringLiteral("06/15/85"));
}
BENCHMARK(BM_CallsignToPrefixIndexDated)->Unit(benchmark::kMillisecond);

// Outside text far longer than any call, of letters that upper-case to two characters each (about
// 230,000 characters, as a pasted file might give): resolved in about the time of one call.
void BM_CallsignToPrefixIndexHugeText(benchmark::State& state)
{
    if (!LoadShipped()) {
        state.SkipWithError("the shipped prefix file did not load");
        return;
    }
    const QString huge = QStringLiteral("w1aw") + QString(230000, QChar(0x0149));
    for (auto _ : state)
        benchmark::DoNotOptimize(MPrefixes::CallsignToPrefixIndex(huge, QStringLiteral("06/15/85")));
}
BENCHMARK(BM_CallsignToPrefixIndexHugeText)->Unit(benchmark::kMicrosecond);

// Start-up's load: "Prefixes" and the operator's exception list (the shipped one, merged).
void BM_PrefixFileLoad(benchmark::State& state)
{
    if (!LoadShipped()) {
        state.SkipWithError("the shipped prefix file did not load");
        return;
    }
    for (auto _ : state) {
        MPrefixes::TablesReset();
        benchmark::DoNotOptimize(MPrefixes::PrefixFileLoad());
    }
    state.counters["countries"] = MPrefixes::Table().iCountryCount;
    state.counters["exceptions"] = double(oDXCallsigns().Count());
}
BENCHMARK(BM_PrefixFileLoad)->Unit(benchmark::kMillisecond);

// "Prefixes" alone: a data folder without an exception list.
void BM_PrefixFileLoadTablesOnly(benchmark::State& state)
{
    QTemporaryDir install;
    QTemporaryDir data;
    QFile::copy(BenchLog::ShippedData() + QStringLiteral("/Prefixes"), install.path() + QStringLiteral("/Prefixes"));
    UseFolders(install.path(), data.path());
    for (auto _ : state) {
        MPrefixes::TablesReset();
        benchmark::DoNotOptimize(MPrefixes::PrefixFileLoad());
    }
    state.counters["countries"] = MPrefixes::Table().iCountryCount;
}
BENCHMARK(BM_PrefixFileLoadTablesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Ui::ScriptedBackend ui;  // a load failure shows a box; never wait for a person
    Ui::Install(&ui);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Ui::Install(nullptr);
    for (const Ui::Record& record : ui.Records())
        qWarning("%s: %s", qPrintable(record.title), qPrintable(record.text));
    return 0;
}
