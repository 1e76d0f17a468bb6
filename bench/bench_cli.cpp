// Export, diff and check of the sample game (diff against a copy with a
// turn's worth of changes) beside its load (the editor's
// FillNameTables + PlanData::loadGame), measured in the same run as
// processor time, best of several rounds. Prints each ratio to the load;
// the target is each within 3 times the load.

#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "game/Checks.h"
#include "game/Diff.h"
#include "game/Export.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ProcessorTime.h"

#include <algorithm>
#include <cstdio>

using namespace orvanel;

namespace {

// The sample game, and a copy with a turn's worth of changes: every tenth
// planet, starbase, ship and minefield record changed.
struct Games {
    QTemporaryDir a, b;
    Games()
    {
        writeSampleGame(a.path(), 1);
        writeSampleGame(b.path(), 1);
        const std::pair<HostFile, int> changed[] = {{HostFile::PData, 85}, {HostFile::BData, 156},
                                                    {HostFile::Ship, 107}, {HostFile::Mines, 12}};
        for (const auto& [file, size] : changed) {
            QFile f(hostFilePath(b.path(), file));
            f.open(QIODevice::ReadWrite);
            QByteArray bytes = f.readAll();
            for (qsizetype at = 10; at < bytes.size(); at += 10 * size)
                bytes[at] = static_cast<char>(bytes.at(at) + 1);
            f.seek(0);
            f.write(bytes);
        }
    }
};

Games& games()
{
    static Games g;
    return g;
}

GameFiles readGame(const QTemporaryDir& dir, const QList<HostFile>& files = {})
{
    GameFiles game;
    QString error;
    game.read(dir.path(), &error, files);
    return game;
}

void load()
{
    static PlanData data;
    data.loadGame(games().a.path() + QLatin1Char('/'));
    benchmark::DoNotOptimize(data.ShipIndex[500][0]);
}

QList<const RecordKind*> allKinds()
{
    QList<const RecordKind*> kinds;
    for (const RecordKind& k : recordKinds())
        kinds << &k;
    return kinds;
}

void exportGame()
{
    const GameFiles game = readGame(games().a);
    benchmark::DoNotOptimize(exportJson(game, allKinds(), false).size());
}

void diffGames()
{
    const GameFiles a = readGame(games().a), b = readGame(games().b);
    benchmark::DoNotOptimize(differencesText(diffGames(a, b)).size());
}

void checkGame()
{
    const GameFiles game = readGame(games().a, checkedFiles());
    benchmark::DoNotOptimize(checkGame(game).size());
}

void BM_Load(benchmark::State& state) { for (auto _ : state) load(); }
void BM_Export(benchmark::State& state) { for (auto _ : state) exportGame(); }
void BM_Diff(benchmark::State& state) { for (auto _ : state) diffGames(); }
void BM_Check(benchmark::State& state) { for (auto _ : state) checkGame(); }
BENCHMARK(BM_Load);
BENCHMARK(BM_Export);
BENCHMARK(BM_Diff);
BENCHMARK(BM_Check);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Each command takes turns with the load in every round.
    const struct {
        const char* name;
        void (*run)();
    } commands[] = {{"export", exportGame}, {"diff", diffGames}, {"check", checkGame}};
    for (const auto& c : commands) {
        const auto [loaded, s] = bench::bestSecondsPerRun(5, 20, load, c.run);
        std::printf("processor time, best of 5 rounds: %s %.0f us, load %.0f us, ratio %.2f (target: within 3)\n",
                    c.name, s * 1e6, loaded * 1e6, s / loaded);
    }
    benchmark::Shutdown();
    return 0;
}
