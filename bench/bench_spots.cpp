// A contest-weekend flood of spots: 100,000 generated "DX de" lines, mostly from skimmers, with re-spots
// of calls heard a moment before, against a "Totals" made from the shipped prefix table.
//   BM_SpotParseEnrich: each line parsed and enriched (band, mode, entity, need, filters, duplicates).
//   BM_SpotAcceptRoad:  the same, then the road of an accepted spot: the ring, the alert history
//                       database (open, spots kept) and the dispatch to an open spot map and history.
//   BM_SpotAnnounce:    200 needed spots of the flood announced one after the other, each spoken to its
//                       end through the program's own player, on a sound library whose steps return and
//                       whose sounds end at once: CPU time is the window thread's own work per spot, real
//                       time adds the hand-over of each announcement to the sound thread and back.
//   BM_SpotAnnounceSoundServer: 3 of those spots spoken through the sound system itself (skipped without
//                       a sound server with an output; one with a null sink will do): CPU time is the
//                       window thread's work while they play; the counters give each announcement's real
//                       time (a1_ms ...) beside the length of its words (a1_words_ms ...), and a0 the
//                       first announcement of the new player, before the clock runs, which also waits
//                       for the connection and for the server to take the player's stream.
// Run: build/bench/bench_spots
#include "bench/support/BenchLog.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/SoundServer.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "spots/Alert.h"
#include "spots/AlertHistory.h"
#include "spots/MAlerts.h"
#include "spots/MSpeech.h"
#include "spots/SpotWindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <iterator>

namespace {

constexpr int kLines = 100000;

QTemporaryDir& DataFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// A "Totals" with a row for every entity of the prefix table, its cells spread over the status words.
void TotalsWrite()
{
    const char* words[] = {"---", "---", "wrk", "CNF", "CNF", "CNF", "out"};
    QRandomGenerator random(7);
    QByteArray text = "       SSB  CW 160  80  40  30  20  17  15  12  10   6 TTY\n";
    const MPrefixes::Tables& t = MPrefixes::Table();
    for (int row = 1; row <= t.iCountryCount; ++row) {
        QByteArray line = t.sCountryPrefix[size_t(row)].toLatin1().leftJustified(7, ' ');
        for (int c = 0; c < 13; ++c)
            line += QByteArray(words[random.bounded(int(std::size(words)))]) + ' ';
        text += line + '\n';
    }
    QFile file(DataFolder().filePath(QStringLiteral("Totals")));
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

QString SpotLine(const QString& spotter, double kHz, const QString& call, const QString& comment, int hhmm)
{
    return QStringLiteral("DX de ") + (spotter + QLatin1Char(':')).leftJustified(8) +
           QString::number(kHz, 'f', 1).rightJustified(10) + QStringLiteral("  ") + call.leftJustified(13) +
           comment.leftJustified(31) + QStringLiteral("%1Z").arg(hhmm, 4, 10, QLatin1Char('0'));
}

// Lines as a busy cluster sends them: skimmers (call "-#") most of the time, a quarter re-spots of a call
// from the lines just before, a little off its frequency.
const QStringList& Lines()
{
    static const QStringList lines = [] {
        const char* prefixes[] = {"K", "W", "N", "AA", "KH6", "VE", "G", "DL", "F", "I", "EA", "JA", "UA", "R",
                                  "SP", "OK", "OH", "SM", "PA", "ON", "VK", "ZL", "PY", "LU", "HA", "YO", "9A",
                                  "4X", "KP4", "ZS", "VU", "BY", "HL", "CT", "EI", "OZ", "LY", "YL", "ES", "UR"};
        const char* spotters[] = {"W3LPL-#", "K1TTT-#", "DK8NE-#", "OH6BG-#", "VE7CC-#", "JA1ABC", "G4ABC",
                                  "N2XYZ", "VE3EJ-#", "KM3T-#"};
        const double bandsKHz[] = {1800, 3500, 7000, 10100, 14000, 18068, 21000, 24890, 28000, 50000};
        const char* comments[] = {"CW 23 dB 25 WPM CQ", "CW 12 dB 30 WPM CQ", "RTTY 15 dB 45 BPS CQ",
                                  "FT8 -12 dB 1234 Hz", "up 2", "tnx QSO", "USB", ""};
        QRandomGenerator random(2024);
        QStringList out;
        QStringList recentCalls;
        QList<double> recentKHz;
        out.reserve(kLines);
        const int hhmm = QDateTime::currentDateTimeUtc().time().hour() * 100 +
                         QDateTime::currentDateTimeUtc().time().minute();
        for (int i = 0; i < kLines; ++i) {
            QString call;
            double kHz = 0;
            if (recentCalls.size() > 20 && random.bounded(4) == 0) {
                const int k = random.bounded(int(recentCalls.size()));
                call = recentCalls.at(k);
                kHz = recentKHz.at(k) + (random.bounded(2) ? 0.1 : 0.4);
            } else {
                call = QString::fromLatin1(prefixes[random.bounded(int(std::size(prefixes)))]);
                call += QChar(u'0' + random.bounded(10));
                for (int n = random.bounded(1, 4); n > 0; --n)
                    call += QChar(u'A' + random.bounded(26));
                kHz = bandsKHz[random.bounded(int(std::size(bandsKHz)))] + random.bounded(500) / 10.0;
                recentCalls.append(call);
                recentKHz.append(kHz);
                if (recentCalls.size() > 40) {
                    recentCalls.removeFirst();
                    recentKHz.removeFirst();
                }
            }
            out.append(SpotLine(QString::fromLatin1(spotters[random.bounded(int(std::size(spotters)))]), kHz, call,
                                QString::fromLatin1(comments[random.bounded(int(std::size(comments)))]), hhmm));
        }
        return out;
    }();
    return lines;
}

bool Prepare()
{
    ProgramOptions::Current().sInstallAreaName = BenchLog::ShippedData();
    ProgramOptions::Current().sDataAreaName = DataFolder().path();
    MBandsModes::BandsModesInit();
    if (!MPrefixes::PrefixFileLoad() || MPrefixes::Table().iCountryCount < 300)
        return false;
    TotalsWrite();
    MAlerts::StatusFileMarkNotLoaded();
    MAlerts::Recent() = {};
    return MAlerts::AlertLoadStatusFile();
}

// Stand-in spot windows that take each spot as cheaply as a window could.
class CountingWindow : public QWidget, public SpotWindow {
public:
    QWidget* Widget() override { return this; }
    bool Setup() override { return true; }
    bool SpotAdd(const AlertRef& spot) override
    {
        count += spot->iNeedStatus;
        return true;
    }
    long count = 0;
};

void BM_SpotParseEnrich(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("the shipped prefix file or the generated Totals did not load");
        return;
    }
    const QStringList& lines = Lines();
    long needed = 0;
    for (auto _ : state) {
        for (const QString& line : lines) {
            Alert alert;
            if (alert.SetInfoFromSpot(line))
                needed += alert.iNeedStatus >= Alert::NeedNeeded;
        }
    }
    benchmark::DoNotOptimize(needed);
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_SpotParseEnrich)->Unit(benchmark::kMillisecond);

void BM_SpotAcceptRoad(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("the shipped prefix file or the generated Totals did not load");
        return;
    }
    TavoInfo::Current().lSpotsSaved = 500;
    QFile::remove(DataFolder().filePath(QStringLiteral("Alerts.mdb")));
    if (!MAlerts::AlertDatabaseOpen()) {
        state.SkipWithError("the alert history database did not open");
        return;
    }
    MSpotWindows::Links().MapCreate = [] { return new CountingWindow; };
    MSpotWindows::Links().HistoryCreate = [] { return new CountingWindow; };
    MSpotWindows::SpotMapShow(true);
    MSpotWindows::SpotHistoryShow(true);

    const QStringList& lines = Lines();
    long duplicates = 0;
    for (auto _ : state) {
        for (const QString& line : lines) {
            auto alert = std::make_shared<Alert>();
            if (!alert->SetInfoFromSpot(line))
                continue;
            duplicates += alert->IsDuplicate();
            MSpotWindows::SpotAccepted(alert);
        }
        MAlerts::AlertHistoryFlush();
    }
    benchmark::DoNotOptimize(duplicates);
    state.SetItemsProcessed(state.iterations() * lines.size());
    state.counters["duplicates"] = double(duplicates) / double(state.iterations());

    MSpotWindows::SpotMapShow(false);
    MSpotWindows::SpotHistoryShow(false);
    MAlerts::AlertDatabaseClose();
    MSpotWindows::Links() = {};
}
BENCHMARK(BM_SpotAcceptRoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sound library whose steps return at once and whose sounds (a millisecond long) end at once, from the
// sound thread's loop.
class InstantLibrary : public SoundLibrary {
public:
    bool Device() override { return true; }
    void Make(std::function<void(bool)> ended) override { ended_ = std::move(ended); }
    qint64 Source(const QStringList&) override { return 1; }
    void Play() override { QTimer::singleShot(0, &context_, [this] { ended_(true); }); }
    void Stop() override {}
    void Delete() override {}

private:
    std::function<void(bool)> ended_;
    QObject context_;
};

// Needed spots of the flood on the HF bands, each announced to its end as the cluster window announces it.
// With timed, each announcement's real time and the length of its words go into the counters.
void SpotsAnnounce(benchmark::State& state, size_t count, SoundLibraryMake library, bool timed = false)
{
    if (!Prepare()) {
        state.SkipWithError("the shipped prefix file or the generated Totals did not load");
        return;
    }
    std::vector<Alert> needed;
    for (const QString& line : Lines()) {
        Alert alert;
        if (alert.SetInfoFromSpot(line) && alert.iNeedStatus >= Alert::NeedNeeded && alert.iBandIndex >= 5 &&
            alert.iBandIndex <= 14)
            needed.push_back(alert);
        if (needed.size() == count)
            break;
    }
    // One announcement to its end; with timed, its real time and the length of its words are counted.
    const auto announce = [&state, timed](const Alert& spot, const std::string& name) {
        QElapsedTimer took;
        took.start();
        MSpeech::CallsignSpeak(spot.sCallsign, spot.iBandIndex, spot.iModeIndex);
        while (MSpeech::Pending() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!timed)
            return;
        qint64 wordsMs = 0;
        for (const QString& word : MSpeech::Words(spot.sCallsign, spot.iBandIndex, spot.iModeIndex))
            wordsMs += Sound::WaveFileRead(MSpeech::VoiceFolder() + QLatin1Char('/') + word + QStringLiteral(".wav"))
                           .LengthMs();
        state.counters[name + "_ms"] = double(took.elapsed());
        state.counters[name + "_words_ms"] = double(wordsMs);
    };
    MSpeech::SetSoundLibrary(std::move(library));
    MSpeech::SetPlayer(nullptr);
    if (timed && !needed.empty()) {
        // The first announcement of a new player (a0) also waits for the connection and for the server
        // to take the new stream; the timed ones follow once that has settled.
        announce(needed.front(), "a0");
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (auto _ : state) {
        int n = 0;
        for (const Alert& spot : needed)
            announce(spot, "a" + std::to_string(++n));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(needed.size()));
    MSpeech::SetPlayer(nullptr);
    MSpeech::SetSoundLibrary(nullptr);
}

void BM_SpotAnnounce(benchmark::State& state)
{
    SpotsAnnounce(state, 200, [] { return std::make_unique<InstantLibrary>(); });
}
BENCHMARK(BM_SpotAnnounce)->Unit(benchmark::kMillisecond);

void BM_SpotAnnounceSoundServer(benchmark::State& state)
{
    if (!SoundServer().OutputWait(2000)) {
        state.SkipWithError("no sound server with an output");
        return;
    }
    SpotsAnnounce(state, 3, nullptr, true);
}
BENCHMARK(BM_SpotAnnounceSoundServer)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
