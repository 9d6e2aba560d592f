// What one log line costs the thread that logs it, through the call-site macro every caller uses:
// formatting, time stamp and hand-over to the logger's thread, which writes the file and the
// standard-error echo. The goal is 2 µs per line (mean and median), from one thread and from
// four at once. The echo goes to /dev/null here, the file to a temporary home folder; both are
// written for real, so a writer that falls behind shows up as callers waiting for room.
#include "foundation/log/VXLogger.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

void LoggerCallSite(benchmark::State& state)
{
    std::vector<std::int64_t> durations;
    durations.reserve(static_cast<std::size_t>(state.max_iterations));
    int line = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        VX_LOG_INFO("device %d answered 0x%02x on report %s", line++, 0x41, "7");
        durations.push_back(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(durations.begin(), durations.end());
    if (!durations.empty()) {
        double total = 0;
        for (const std::int64_t duration : durations) {
            total += static_cast<double>(duration);
        }
        state.counters["mean_ns"] =
            benchmark::Counter(total / static_cast<double>(durations.size()), benchmark::Counter::kAvgThreads);
        state.counters["median_ns"] =
            benchmark::Counter(static_cast<double>(durations[durations.size() / 2]), benchmark::Counter::kAvgThreads);
        state.counters["p99_ns"] = benchmark::Counter(static_cast<double>(durations[durations.size() * 99 / 100]),
                                                      benchmark::Counter::kAvgThreads);
    }
    if (state.thread_index() == 0) {
        VXLogger::sharedLogger()->flush(); // outside the timed loop: the next run starts with an empty queue
    }
}

} // namespace

BENCHMARK(LoggerCallSite)->Threads(1)->Iterations(200000)->UseRealTime();
BENCHMARK(LoggerCallSite)->Threads(4)->Iterations(50000)->UseRealTime();

int main(int argc, char** argv)
{
    // The shared logger writes below HOME; the lines of this program are the ones measured, so
    // the level that `make bench` sets for the other programs does not apply here.
    QTemporaryDir home;
    setenv("HOME", home.path().toUtf8().constData(), 1);
    unsetenv("KESTROVA_LOG_LEVEL");
    benchmark::Initialize(&argc, argv);
    VXLogger::sharedLogger();
    const int savedStderr = dup(2);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(devNull, 2);
    benchmark::RunSpecifiedBenchmarks();
    VXLogger::sharedLogger()->flush();
    dup2(savedStderr, 2);
    close(devNull);
    close(savedStderr);
    benchmark::Shutdown();
    return 0;
}
