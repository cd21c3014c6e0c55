// The world map's drawing: a base-map redraw of the shipped outlines (about 60,000 entries) at 1200 x 600
// pixels on the rectangular map and 1000 x 1000 on the azimuthal one, and a gray-line layer rebuild on the
// azimuthal map at 1000 x 1000 pixels (two circles of up to 5000 points and three flood fills).
// Targets: base map <= 50 ms, azimuthal layer <= 100 ms. Run: build/bench/bench_worldmap
#include "support/BenchLog.h"
#include "worldmap/GrayLine.h"
#include "worldmap/MapProjection.h"

#include <QCoreApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

const MapPolyline& Outline()
{
    static const MapPolyline outline = [] {
        // The shipped file, as the build copied it beside the programs.
        MapPolyline line;
        MapData::MapDataLoad(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/WorldMap.lst"), line);
        return line;
    }();
    return outline;
}

MapProjection Projection(int type, float width, float height)
{
    MapProjection p;
    p.xHomeLatitude = 41.7f;  // Connecticut
    p.xHomeLongitude = 72.7f;
    p.iLabelCellWidth = 540;
    if (type == 2)
        p.SetAzimuthal(width, height);
    else
        p.SetRectangular(width, height);
    return p;
}

void BaseMapRedraw(benchmark::State& state)
{
    const int type = int(state.range(0));
    const int pixelsWide = type == 2 ? 1000 : 1200;
    const int pixelsHigh = type == 2 ? 1000 : 600;
    const MapProjection p = Projection(type, pixelsWide * 15.0f, pixelsHigh * 15.0f);
    QImage image(pixelsWide, pixelsHigh, QImage::Format_RGB32);
    if (Outline().Count() < 50000)
        state.SkipWithError("WorldMap.lst not found");
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(1.0 / 15, 1.0 / 15);
        p.PolylineDraw(painter, Outline(), 1, Qt::black, 0, pixelsWide * 15.0f, pixelsHigh * 15.0f);
    }
    state.counters["entries"] = Outline().Count();
}
BENCHMARK(BaseMapRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void GrayLayerAzimuthal(benchmark::State& state)
{
    const MapProjection p = Projection(2, 15000, 15000);
    GrayLine::Layer layer;
    layer.Resize(15000, 15000, 15, 15);
    // Sub-solar points: one far from home's antipode, one whose circles pass close to it.
    const float latitude = state.range(0) == 0 ? 23.4f : -20.0f;
    const float longitude = state.range(0) == 0 ? 132.3f : -60.0f;
    for (auto _ : state)
        GrayLine::GrayLineDraw(layer, p, latitude, longitude);
}
BENCHMARK(GrayLayerAzimuthal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
