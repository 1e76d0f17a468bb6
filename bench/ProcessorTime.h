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
#include <utility>

#include <sys/resource.h>

namespace orvanel::bench {

inline double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor time, user and system, of the child processes this one has
// waited for: a whole program measured from its start to its exit, loading
// its libraries included.
inline double childProcessorSeconds()
{
    rusage used{};
    getrusage(RUSAGE_CHILDREN, &used);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// Processor seconds per run of `work`, over `runs` runs, by `clock`.
template <class F>
double secondsPerRun(F&& work, int runs, double (*clock)() = processorSeconds)
{
    const double start = clock();
    for (int i = 0; i < runs; ++i)
        work();
    return (clock() - start) / runs;
}

// The best seconds per run of each piece of work, over `rounds` rounds in
// which every piece runs `runs` times in turn, by `clock`.
template <class... F>
std::array<double, sizeof...(F)> bestSecondsPerRunBy(double (*clock)(), int rounds, int runs, F&&... work)
{
    std::array<double, sizeof...(F)> best;
    best.fill(std::numeric_limits<double>::max());
    for (int round = 0; round < rounds; ++round) {
        std::size_t i = 0;
        ((best[i] = std::min(best[i], secondsPerRun(work, runs, clock)), ++i), ...);
    }
    return best;
}

// The same in this thread's processor time.
template <class... F>
std::array<double, sizeof...(F)> bestSecondsPerRun(int rounds, int runs, F&&... work)
{
    return bestSecondsPerRunBy(processorSeconds, rounds, runs, std::forward<F>(work)...);
}

// The same for work that runs programs, in the processor time of the
// programs it ran.
template <class... F>
std::array<double, sizeof...(F)> bestChildSecondsPerRun(int rounds, int runs, F&&... work)
{
    return bestSecondsPerRunBy(childProcessorSeconds, rounds, runs, std::forward<F>(work)...);
}

} // namespace orvanel::bench
