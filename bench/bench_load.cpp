// The full load of the sample game (FillNameTables + PlanData::loadGame) beside
// the floor of its work: a plain read(2) of the same 8 files' bytes into one
// reused buffer, measured in the same run. Both take turns over several
// copies of the game, more than the loader keeps the names of, so every load
// is the first of its folder as the program's first Load Game is. Prints the
// ratio of the two; the target is a load within 1.5 times the plain read.

#include "data/HostFiles.h"
#include "data/PlanData.h"
#include "sample/SampleGame.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ProcessorTime.h"

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace orvanel;

namespace {

const HostFile kLoadedFiles[] = {HostFile::RaceNm, HostFile::GenHst,   HostFile::PData,
                                 HostFile::BData,  HostFile::PlanetNm, HostFile::Ship,
                                 HostFile::HullSpec, HostFile::TrueHull};

// More copies than the loader remembers the file names of (8 folders).
constexpr int kCopies = 10;

struct Copy {
    QString dir;                      // ends in "/"
    std::vector<QByteArray> paths;    // the 8 files, in the system's encoding
};

struct Copies {
    QTemporaryDir temp;
    std::vector<Copy> copies;
    int next = 0;

    Copies()
    {
        for (int i = 0; i < kCopies; ++i) {
            Copy c;
            c.dir = temp.path() + QStringLiteral("/game%1/").arg(i);
            writeSampleGame(c.dir, 1);
            for (HostFile f : kLoadedFiles)
                c.paths.push_back(QFile::encodeName(hostFilePath(c.dir, f)));
            copies.push_back(std::move(c));
        }
    }
    const Copy& take()
    {
        const Copy& c = copies[static_cast<size_t>(next)];
        next = (next + 1) % kCopies;
        return c;
    }
};

Copies& games()
{
    static Copies g;
    return g;
}

// The floor: each file opened, read whole into one buffer kept between
// reads, closed.
long plainRead()
{
    static std::vector<char> buffer(1 << 20);
    long total = 0;
    for (const QByteArray& path : games().take().paths) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += n;
        ::close(fd);
    }
    return total;
}

void fullLoad()
{
    FillNameTables();
    PLANDATA.loadGame(games().take().dir);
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
    std::printf("processor time, best of 7 rounds: load %.1f us, plain read(2) of the same bytes %.1f us, "
                "ratio %.2f (target: within 1.5)\n",
                load * 1e6, read * 1e6, load / read);
    benchmark::Shutdown();
    return 0;
}
