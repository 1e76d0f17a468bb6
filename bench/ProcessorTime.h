#pragma once
// How every benchmark of the project measures: processor time of the running
// thread (on a machine shared with other work, wall time mostly measures the
// waiting for a turn), the best of several rounds, with the work and its
// baseline taking turns within each round, so that a slow spell of the
// machine falls on both alike. The ratio of the two best figures is what a
// benchmark prints.

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>

namespace orvanel::bench {

inline double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor seconds per run of `work`, over `runs` runs.
template <class F>
double secondsPerRun(F&& work, int runs)
{
    const double start = processorSeconds();
    for (int i = 0; i < runs; ++i)
        work();
    return (processorSeconds() - start) / runs;
}

// The best seconds per run of each piece of work, over `rounds` rounds in
// which every piece runs `runs` times in turn.
template <class... F>
std::array<double, sizeof...(F)> bestSecondsPerRun(int rounds, int runs, F&&... work)
{
    std::array<double, sizeof...(F)> best;
    best.fill(std::numeric_limits<double>::max());
    for (int round = 0; round < rounds; ++round) {
        std::size_t i = 0;
        ((best[i] = std::min(best[i], secondsPerRun(work, runs)), ++i), ...);
    }
    return best;
}

} // namespace orvanel::bench
