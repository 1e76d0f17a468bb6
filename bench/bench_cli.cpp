// The command line measured whole, as a script runs it: each command of
// orvanel-cli on the sample game (diff against a copy with a turn's worth
// of changes) beside bench_floor (floor_program.cpp), a plain C++ program
// that reads the same files with read(2) and writes as many bytes, started
// the same way. Processor time of the two processes (user and system, from
// exec to exit), best of interleaved rounds. Targets: check and diff within
// 1.5 times their floor, export within 2, --version within 1.5 times the
// floor's start; and 200 games checked by one `check DIR...` within a third
// of 200 runs of one game each.
//
// The Google Benchmark figures time each command's work inside this
// process, without the start, for profiling.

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
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// Runs a program to its end, its output and messages thrown away.
void runProgram(const std::vector<QByteArray>& arguments)
{
    static const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<char*> argv;
    for (const QByteArray& a : arguments)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, nothing, 1);
    posix_spawn_file_actions_adddup2(&actions, nothing, 2);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// The paths of the host files of `dir` among `files` (all when empty) that
// the folder holds.
std::vector<QByteArray> hostFilePaths(const QString& dir, QList<HostFile> files = {})
{
    if (files.isEmpty())
        files = QList<HostFile>(std::begin(AllHostFiles), std::end(AllHostFiles));
    std::vector<QByteArray> paths;
    for (HostFile f : files)
        if (const QString path = hostFilePath(dir, f); !path.isEmpty())
            paths.push_back(QFile::encodeName(path));
    return paths;
}

std::vector<QByteArray> cli(std::initializer_list<QString> arguments)
{
    std::vector<QByteArray> all{QByteArrayLiteral(ORVANEL_CLI)};
    for (const QString& a : arguments)
        all.push_back(QFile::encodeName(a));
    return all;
}

std::vector<QByteArray> floorProgram(qint64 write, const std::vector<std::vector<QByteArray>>& fileSets)
{
    std::vector<QByteArray> all{QByteArrayLiteral(BENCH_FLOOR)};
    if (write > 0)
        all.insert(all.end(), {QByteArrayLiteral("--write"), QByteArray::number(write)});
    for (const auto& files : fileSets)
        all.insert(all.end(), files.begin(), files.end());
    return all;
}

// One command beside its floor, both whole processes.
void compareProcesses(const char* name, const std::vector<QByteArray>& command, const std::vector<QByteArray>& floor,
                      double target)
{
    const auto [base, s] = bench::bestChildSecondsPerRun(7, 10, [&] { runProgram(floor); }, [&] { runProgram(command); });
    std::printf("whole process, best of 7 rounds: %s %.2f ms, the floor (bench_floor) %.2f ms, ratio %.2f "
                "(target: within %.1f)\n",
                name, s * 1e3, base * 1e3, s / base, target);
}

// 200 sample games, each checked by its own run beside all checked by one.
void compareManyGames()
{
    constexpr int kGames = 200;
    QTemporaryDir temp;
    std::vector<QByteArray> oneRun = cli({QStringLiteral("check")});
    std::vector<std::vector<QByteArray>> runs;
    for (int i = 0; i < kGames; ++i) {
        const QString dir = temp.path() + QStringLiteral("/game%1").arg(i);
        writeSampleGame(dir, 1);
        oneRun.push_back(QFile::encodeName(dir));
        runs.push_back(cli({QStringLiteral("check"), dir}));
    }
    const auto [each, together] = bench::bestChildSecondsPerRun(
        3, 1,
        [&] {
            for (const auto& run : runs)
                runProgram(run);
        },
        [&] { runProgram(oneRun); });
    std::printf("whole process, best of 3 rounds: %d games in one check %.1f ms, in %d checks %.1f ms, ratio %.3f "
                "(target: within 0.333)\n",
                kGames, together * 1e3, kGames, each * 1e3, together / each);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Each command takes turns with its floor in every round: the same
    // files read, and for export as many bytes written as it writes.
    const QString a = games().a.path(), b = games().b.path();
    const qint64 exported = exportJson(readGame(games().a), allKinds(), false).size();
    compareProcesses("check", cli({QStringLiteral("check"), a}), floorProgram(0, {hostFilePaths(a, checkedFiles())}), 1.5);
    compareProcesses("diff", cli({QStringLiteral("diff"), a, b}), floorProgram(0, {hostFilePaths(a), hostFilePaths(b)}), 1.5);
    compareProcesses("export", cli({QStringLiteral("export"), a}), floorProgram(exported, {hostFilePaths(a)}), 2);
    compareProcesses("--version", cli({QStringLiteral("--version")}), floorProgram(0, {}), 1.5);
    compareManyGames();
    benchmark::Shutdown();
    return 0;
}
