// Drawing the whole star map (500 planets, 500 ships) into an offscreen
// image the size of the window's drawing area, beside a bare fill of the
// same image, measured in the same run: once from planets already read, and
// once as the window redraws, reading XYPLAN.HST afresh first. Then with
// every layer on (minefields, ion storms and planet names), drawn from what
// was read and as the window redraws, reading its three files afresh: at the
// full view, where the circles are drawn and the names are not yet, and
// zoomed in to a side of about 300 (282), where the names are drawn too; and the reading
// of the three files alone, which every redraw with the layers on pays.
// Prints each against the fill; the targets are a redraw within 10 times the
// bare fill, and the drawing within 4 with every layer on. A redraw with the
// layers on also reads two more files, which costs what it costs on the
// machine: it is printed beside the reading alone, so the two can be told apart.

#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "map/MapDrawing.h"
#include "game/StarMap.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ProcessorTime.h"

#include <algorithm>
#include <cstdio>

using namespace orvanel;

namespace {

const QSize kDrawingArea(517, 405);   // the drawing area at the window's default size

struct Scene {
    QTemporaryDir temp;
    QString dir;
    QImage image{kDrawingArea, QImage::Format_RGB32};
    MapView view;

    Scene()
    {
        writeSampleGame(temp.path(), 1);
        dir = temp.path() + QLatin1Char('/');
        FillNameTables();
        PLANDATA.loadGame(dir);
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

// What the window reads for a drawing: the planets, and the layers' files
// when `layers` are on.
MapScene readScene(bool layers)
{
    MapScene m;
    m.planets = readPlanetPositions(scene().dir, PLANDATA).records;
    m.ships = PLANDATA.ShipIndex;
    if (layers) {
        m.layers = MapLayers{true, true, true};
        m.minefields = readMinefieldCircles(scene().dir).circles;
        m.storms = readStormCircles(scene().dir).circles;
        m.planetNames = &PLANDATA.PlanetName;
    }
    return m;
}

// The full view, and a view zoomed in to a side of about 300 on the middle of the galaxy.
MapView zoomedView()
{
    MapView v;
    while (v.side() > 300)
        v.zoomIn();
    return v;
}

void fullRedraw()
{
    Scene& s = scene();
    drawMapLayer(s.image, s.view.visibleSquare(), readScene(false));
}

void drawOnly(const MapScene& m, const MapView& view)
{
    drawMapLayer(scene().image, view.visibleSquare(), m);
}

void redrawWithLayers(const MapView& view)
{
    drawMapLayer(scene().image, view.visibleSquare(), readScene(true));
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
    const MapScene m = readScene(false);
    for (auto _ : state) {
        drawOnly(m, scene().view);
        benchmark::DoNotOptimize(scene().image.constBits());
    }
}
BENCHMARK(BM_DrawWithoutRead);

void BM_RedrawWithLayers(benchmark::State& state)
{
    for (auto _ : state) {
        redrawWithLayers(scene().view);
        benchmark::DoNotOptimize(scene().image.constBits());
    }
}
BENCHMARK(BM_RedrawWithLayers);

void BM_DrawWithLayers(benchmark::State& state)
{
    const MapScene m = readScene(true);
    const MapView view = state.range(0) ? zoomedView() : scene().view;
    for (auto _ : state) {
        drawOnly(m, view);
        benchmark::DoNotOptimize(scene().image.constBits());
    }
}
BENCHMARK(BM_DrawWithLayers)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    // The planet names are drawn in a font, which wants the application's
    // font database; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratios, from interleaved runs in this same process; each figure is
    // the best of several rounds of processor time.
    const MapScene plain = readScene(false), layered = readScene(true);
    const MapView full = scene().view, zoomed = zoomedView();
    const auto [fill, draw, redraw, layers, layersRedraw, zoomedLayers, zoomedRedraw, reading] = bench::bestSecondsPerRun(
        9, 300, bareFill, [&] { drawOnly(plain, full); }, fullRedraw, [&] { drawOnly(layered, full); },
        [&] { redrawWithLayers(full); }, [&] { drawOnly(layered, zoomed); }, [&] { redrawWithLayers(zoomed); },
        [] { benchmark::DoNotOptimize(readScene(true)); });
    std::printf("processor time: bare fill %.1f us; map draw %.1f us, ratio %.2f; full redraw with the read of XYPLAN.HST "
                "%.1f us, ratio %.2f (target: within 10)\n",
                fill * 1e6, draw * 1e6, draw / fill, redraw * 1e6, redraw / fill);
    std::printf("every layer on (%zu minefields, %zu storms), full view: draw %.1f us, ratio %.2f (target: within 4); "
                "redraw reading the three files %.1f us, ratio %.2f\n",
                layered.minefields.size(), layered.storms.size(), layers * 1e6, layers / fill, layersRedraw * 1e6,
                layersRedraw / fill);
    std::printf("every layer on, zoomed in to side %d (names drawn): draw %.1f us, ratio %.2f (target: within 4); "
                "redraw reading the three files %.1f us, ratio %.2f\n",
                zoomed.side(), zoomedLayers * 1e6, zoomedLayers / fill, zoomedRedraw * 1e6, zoomedRedraw / fill);
    std::printf("reading XYPLAN.HST, MINES.HST and GREY.HST alone, as every redraw with the layers on does: %.1f us, "
                "ratio %.2f\n",
                reading * 1e6, reading / fill);
    benchmark::Shutdown();
    return 0;
}
