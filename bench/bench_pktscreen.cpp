// The cluster terminal's receive pipeline under a flood: 10,000 mixed lines (spots of several bands,
// WWV, WCY, talk and mail notices) arriving as one block, each spot parsed and enriched as in the program
// and put in the recent-spot ring. Target: the whole block within 0.5 s.
#include "bench/support/BenchLog.h"
#include "cluster/MHistory.h"
#include "cluster/PktScreen.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "spots/Alert.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {
QString Flood(int lines)
{
    static const char* const kCalls[] = {"K1ABC", "DL1XYZ", "JA1AAA", "VK2DX", "ZS6ZZ", "PY2AA", "UA9CDC", "3B8CF"};
    static const int kFreqs[] = {1826, 3503, 7012, 10104, 14025, 18075, 21074, 24915, 28495, 50313};
    QString out;
    for (int i = 0; i < lines; ++i) {
        switch (i % 20) {
        case 7:
            out += QStringLiteral("WWV de W0MU <18>:   SFI=148, A=8, K=2, No Storms -> No Storms\r\n");
            break;
        case 13:
            out += QStringLiteral("WCY de DK0WCY-1 <18> : K=2 expK=2 A=9 R=98 SFI=151 SA=qui GMF=qui Au=no\r\n");
            break;
        case 17:
            out += QStringLiteral("To ALL de G4BWP: anyone hear the VK2DX on 40?\r\n");
            break;
        case 19:
            out += QStringLiteral("New mail has arrived for you. Read it with 'READ'\r\n");
            break;
        default:
            out += QStringLiteral("DX de W3LPL:     %1.%2  %3 CQ up 2                        %4Z\r\n")
                       .arg(kFreqs[i % 10])
                       .arg(i % 10)
                       .arg(QString::fromLatin1(kCalls[i % 8]).leftJustified(12))
                       .arg(1000 + (i / 60) % 1400, 4, 10, QLatin1Char('0'));
        }
    }
    return out;
}
}  // namespace

static void BM_PktScreenFlood10000(benchmark::State& state)
{
    BenchLog::Generated();  // reference data: prefixes, bands, states
    // A small status file: the spots are then enriched with need status as in the program.
    QFile totals(ProgramOptions::Current().sDataAreaName + QStringLiteral("/Totals"));
    totals.open(QIODevice::WriteOnly);
    totals.write("       SSB  CW 160  80  40  30  20  17  15  12  10   6 TTY\n"
                 "DL     --- --- --- --- --- --- wrk --- --- --- --- --- ---\n"
                 "JA     --- CNF --- --- --- --- CNF --- --- --- --- --- ---\n");
    totals.close();
    MAlerts::StatusFileMarkNotLoaded();
    TavoInfo::Current().bPktHighlight = true;
    MHistory::Get().lHistorySize = 30000;
    MHistory::HistoryAllocate();
    const QString flood = Flood(10000);
    PktScreen screen;
    PktScreen::Sinks& sinks = screen.Sink();
    sinks.SpotParse = [](const QString& line, PktSpot& spot) {
        auto alert = std::make_shared<Alert>();
        if (!alert->SetInfoFromSpot(line))
            return false;
        spot.sCallsign = alert->sCallsign;
        spot.sPrefix = alert->sPrefix;
        spot.iNeedStatus = alert->iNeedStatus;
        spot.iFlags = alert->iFlags;
        spot.record = alert;
        return true;
    };
    int64_t spots = 0;
    sinks.SpotAccepted = [&spots](const PktSpot& spot) {
        ++spots; MAlerts::AlertRecentAdd(std::static_pointer_cast<Alert>(spot.record)); };
    sinks.CharWidth = [](QChar) { return 8; };
    screen.SetGeometry(40, 800, false);
    for (auto _ : state) {
        screen.DisplayString(flood, true);
        benchmark::DoNotOptimize(MHistory::Get().lHistoryLast);
    }
    state.counters["spots"] = benchmark::Counter(double(spots) / double(state.iterations()));
    MHistory::HistoryReset();
}
BENCHMARK(BM_PktScreenFlood10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
