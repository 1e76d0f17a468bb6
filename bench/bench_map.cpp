// Drawing the whole star map (500 planets, 500 ships) into an offscreen
// image the size of the window's drawing area, beside a bare fill of the
// same image, measured in the same run: once from planets already read, and
// once as the window redraws, reading XYPLAN.HST afresh first. Prints both
// against the fill; the target is a redraw within 10 times the bare fill.

#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "map/MapDrawing.h"
#include "map/MapView.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ProcessorTime.h"

#include <algorithm>
#include <cstdio>

using namespace orvanel;

namespace {

const QSize kDrawingArea(517, 329);   // the drawing area at the window's default size

struct Scene {
    QTemporaryDir temp;
    QString dir;
    QImage image{kDrawingArea, QImage::Format_RGB32};
    MapView view;

    Scene()
    {
        writeSampleGame(temp.path(), 1);
        dir = temp.path() + QLatin1Char('/');
        PLANDATA.GameDir = dir;
        FillNameTables();
        LoadGameTables();
        // Every ship slot on the map, so 500 ships are drawn inside the view.
        for (int i = 1; i <= 500; ++i) {
            auto& s = PLANDATA.ShipIndex[static_cast<size_t>(i)];
            if (s[0] == 0) {
                s[2] = static_cast<qint16>(1000 + (i * 37) % 2000);
                s[3] = static_cast<qint16>(1000 + (i * 91) % 2000);
            }
        }
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void bareFill()
{
    scene().image.fill(MapBackground);
}

void fullRedraw()
{
    Scene& s = scene();
    const PlanetPositions planets = readPlanetPositions(s.dir);
    drawMapLayer(s.image, s.view.visibleSquare(), planets.records, &PLANDATA.ShipIndex);
}

void drawOnly(const PlanetPositions& planets)
{
    Scene& s = scene();
    drawMapLayer(s.image, s.view.visibleSquare(), planets.records, &PLANDATA.ShipIndex);
}

void BM_BareFill(benchmark::State& state)
{
    for (auto _ : state) {
        bareFill();
        benchmark::DoNotOptimize(scene().image.constBits());
    }
}
BENCHMARK(BM_BareFill);

void BM_FullRedraw(benchmark::State& state)
{
    for (auto _ : state) {
        fullRedraw();
        benchmark::DoNotOptimize(scene().image.constBits());
    }
}
BENCHMARK(BM_FullRedraw);

void BM_DrawWithoutRead(benchmark::State& state)
{
    const PlanetPositions planets = readPlanetPositions(scene().dir);
    for (auto _ : state) {
        drawOnly(planets);
        benchmark::DoNotOptimize(scene().image.constBits());
    }
}
BENCHMARK(BM_DrawWithoutRead);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratios, from interleaved runs in this same process; each figure is
    // the best of several rounds of processor time.
    const PlanetPositions planets = readPlanetPositions(scene().dir);
    const auto [fill, draw, redraw] =
        bench::bestSecondsPerRun(9, 300, bareFill, [&] { drawOnly(planets); }, fullRedraw);
    std::printf("processor time: bare fill %.1f us; map draw %.1f us, ratio %.2f; full redraw with the read of XYPLAN.HST "
                "%.1f us, ratio %.2f (target: within 10)\n",
                fill * 1e6, draw * 1e6, draw / fill, redraw * 1e6, redraw / fill);
    benchmark::Shutdown();
    return 0;
}
