// The full load of the sample game (FillNameTables + PlanData::loadGame) beside a
// plain read of the same files' bytes, measured in the same run. Prints the
// ratio of the two; the target is a load within 1.5 times the plain read.

#include "data/HostFiles.h"
#include "data/PlanData.h"
#include "sample/SampleGame.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ProcessorTime.h"

#include <cstdio>

using namespace orvanel;

namespace {

const HostFile kLoadedFiles[] = {HostFile::RaceNm, HostFile::GenHst,   HostFile::PData,
                                 HostFile::BData,  HostFile::PlanetNm, HostFile::Ship,
                                 HostFile::HullSpec, HostFile::TrueHull};

QString& gameDir()
{
    static QTemporaryDir temp;
    static QString dir = [] {
        writeSampleGame(temp.path(), 1);
        return temp.path() + QLatin1Char('/');
    }();
    return dir;
}

qint64 plainRead()
{
    qint64 total = 0;
    for (HostFile f : kLoadedFiles) {
        QFile file(gameDir() + hostFileName(f));
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().size();
    }
    return total;
}

void fullLoad()
{
    FillNameTables();
    PLANDATA.loadGame(gameDir());
}

void BM_PlainRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainRead());
}
BENCHMARK(BM_PlainRead);

void BM_FullLoad(benchmark::State& state)
{
    for (auto _ : state) {
        fullLoad();
        benchmark::DoNotOptimize(PLANDATA.ShipIndex[500][0]);
    }
}
BENCHMARK(BM_FullLoad);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratio, from interleaved rounds in this same process.
    const auto [read, load] =
        bench::bestSecondsPerRun(7, 200, [] { benchmark::DoNotOptimize(plainRead()); }, fullLoad);
    std::printf("processor time, best of 7 rounds: load %.1f us, plain read %.1f us, ratio %.2f (target: within 1.5)\n",
                load * 1e6, read * 1e6, load / read);
    benchmark::Shutdown();
    return 0;
}
