// The spot map's drawing, without a window: a full redraw of five horizontal strips of 1200 x 130 pixels
// holding 200 spots (what every resize and menu command costs), and one new spot placed on a strip and
// taken off again (what every cluster spot costs). Targets: full redraw <= 30 ms, one spot <= 1 ms.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_spotmap
#include "platform/Twips.h"
#include "spots/Alert.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotCanvas.h"
#include "spots/SpotDisplay.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"
#include "spots/Spots.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Owns the canvas and strips, but the spots and the current canvas pointer live in the global
// SpotMapObjects, so only one Map may exist at a time.
struct Map {
    SpotCanvas canvas;
    SpotDisplays strips;
    std::vector<SpotBand> bands;

    Map()
    {
        Twips::SetPerPixel(15, 15);
        // The benchmark library may call a benchmark function several times to settle its
        // iteration count; each new Map must start without the spots of the last.
        SpotMapObjects::Release();
        SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        info.SetDefaults();
        info.bSpotsHorizontal = true;
        canvas.Resize(1220, 700, 0xC0C0C0);
        canvas.SetFont(info.oSpotFont);
        SpotMapObjects::CanvasSet(&canvas);
        const int32_t lows[] = {3500, 7000, 14000, 21000, 28000};
        const int32_t highs[] = {4000, 7300, 14350, 21450, 28500};
        for (int b = 0; b < 5; ++b) {
            SpotBand band;
            band.sBandName = QString::number(b + 1);
            band.iBandIndex = b + 1;
            band.lBandLowKHz = lows[b];
            band.lBandHighKHz = highs[b];
            band.bBandEnabled = band.bBandVisible = true;
            bands.push_back(band);
        }
        for (int i = 0; i < 200; ++i) {
            auto alert = std::make_shared<Alert>();
            alert->sCallsign = QStringLiteral("Q%1XYZ").arg(i);
            // The remainder keeps every spot below its band's upper edge: i = 7 gives 14000 + 259
            // % 350 = 14259 kHz, stored as 14259000 Hz.
            alert->lFreqHz = int64_t(lows[i % 5] + (i * 37) % (highs[i % 5] - lows[i % 5])) * 1000;
            alert->iNeedStatus = 2 + i % 3;
            SpotMapObjects::oSpots().AddSpot(QString::number(i + 1), alert, strips);
        }
        Redraw();
    }
    ~Map()
    {
        // Runs before the members are destroyed, so the global pointer never refers to a dead
        // canvas.
        SpotMapObjects::CanvasSet(nullptr);
        SpotMapObjects::Release();
    }
    void Redraw()
    {
        while (strips.Count() > 0)
            strips.RemoveDisplay(1);
        canvas.Clear(0xC0C0C0);
        // Sizes are in twips, 15 to the pixel: 18000 x 1950 is 1200 x 130 pixels, and the fifth
        // strip ends at 10250, about pixel 683 of 700.
        for (int b = 0; b < 5; ++b)
            strips.AddDisplay(bands[size_t(b)], 100, 100 + b * 2050, 1950, 18000);
        // The strips are new, so every spot is assigned again before any strip draws.
        Spots& spots = SpotMapObjects::oSpots();
        for (int i = 1; i <= spots.Count(); ++i)
            spots.Item(i)->AssignDisplay(strips);
        for (int i = 1; i <= strips.Count(); ++i)
            strips.Item(i)->DisplayRedraw(spots);
    }
};

void FullRedraw(benchmark::State& state)
{
    Map map;
    for (auto _ : state)
        map.Redraw();
    state.counters["spots"] = SpotMapObjects::oSpots().Count();
}
BENCHMARK(FullRedraw)->Unit(benchmark::kMillisecond);

void OneSpotAddAndKill(benchmark::State& state)
{
    Map map;
    // Kept out of the shared spots, so their number stays 200.
    Spot spot;
    spot.sKey = QStringLiteral("999");
    spot.oAlert = std::make_shared<Alert>();
    spot.oAlert->sCallsign = QStringLiteral("Q9NEW");
    spot.oAlert->lFreqHz = 14025000;
    spot.oAlert->iNeedStatus = 4;
    // Items count from 1: the third strip is 14000 to 14350 kHz, which holds 14025. A Redraw would
    // remove this strip and leave the reference dangling.
    SpotDisplay& strip = *map.strips.Item(3);
    for (auto _ : state) {
        strip.DisplaySpotAdd(spot);
        strip.DisplaySpotKill(spot);
    }
}
BENCHMARK(OneSpotAddAndKill)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which reads the platform when constructed; a value
    // already set is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
