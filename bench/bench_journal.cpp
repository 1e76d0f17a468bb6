// Loading a game whose history journal holds 36,000 entries beside loading
// the same game whose journal holds one entry, measured in the same run in
// processor time, best of several rounds. Both start a history, so the ratio
// measures the journal's length alone. A load reads only the end of the
// journal, so the target is a ratio within 1.2.

#include "data/History.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "sample/SampleGame.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ProcessorTime.h"

#include <algorithm>
#include <cstdio>

using namespace orvanel;

namespace {

constexpr int kEntries = 36000;

struct Game {
    QTemporaryDir temp;
    QString dir;
    QString root;
};

// A sample game with a history below its own root, one real entry written.
Game* makeGame()
{
    auto* g = new Game;
    QDir(g->temp.path()).mkpath(QStringLiteral("game"));
    g->dir = g->temp.path() + QStringLiteral("/game/");
    g->root = g->temp.path() + QStringLiteral("/history");
    writeSampleGame(g->dir, 1);
    return g;
}

// The journal grown to `entries` entries like the first: a minefield update
// each, numbered 1 to `entries`, each with its done mark.
void growJournal(const Game& g, int entries)
{
    GameHistory::start(g.dir, g.root);
    MinefieldRecord m;
    readRecord(g.dir, 1, m);
    m.Units = m.Units + 1;
    Transaction t(g.dir, QStringLiteral("Minefield 1 updated"));
    t.addRecord(1, m, m.raw);
    t.commit();
    const QString path = GameHistory::current()->folder() + QStringLiteral("/journal.jsonl");
    GameHistory::stop();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    QByteArray all;
    for (int id = 1; id <= entries; ++id) {
        const QByteArray n = QByteArray::number(id);
        all += QByteArray(lines[0]).replace("\"id\":\"1\"", "\"id\":\"" + n + "\"") + '\n';
        all += QByteArray(lines[1]).replace("\"1\"", "\"" + n + "\"") + '\n';
    }
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(all);
}

Game& shortHistory()
{
    static Game* g = [] {
        Game* made = makeGame();
        growJournal(*made, 1);
        return made;
    }();
    return *g;
}

Game& longHistory()
{
    static Game* g = [] {
        Game* made = makeGame();
        growJournal(*made, kEntries);
        return made;
    }();
    return *g;
}

// What a load does: recovery, the tables, the history started.
void load(const Game& g)
{
    recoverInterruptedWrites(g.dir, g.root);
    FillNameTables();
    PLANDATA.loadGame(g.dir);
    GameHistory::start(g.dir, g.root);
    GameHistory::stop();
}

void BM_LoadShortHistory(benchmark::State& state)
{
    for (auto _ : state)
        load(shortHistory());
}
BENCHMARK(BM_LoadShortHistory);

void BM_LoadLongHistory(benchmark::State& state)
{
    for (auto _ : state)
        load(longHistory());
}
BENCHMARK(BM_LoadLongHistory);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Best of interleaved rounds in this same process.
    const auto [one, full] =
        bench::bestSecondsPerRun(7, 100, [] { load(shortHistory()); }, [] { load(longHistory()); });
    std::printf("load with %d journal entries %.1f us, with one %.1f us, ratio %.2f (target: within 1.2)\n",
                kEntries, full * 1e6, one * 1e6, full / one);
    benchmark::Shutdown();
    return 0;
}
