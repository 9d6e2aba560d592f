// Caller-side cost of one log line: formatting, time stamp and hand-over to the write queue.
// The goal is a median under 2 µs per line with four threads logging at once.
#include "foundation/log/VXLogger.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

VXLogger& benchLogger()
{
    static QTemporaryDir folder;
    static VXLogger* logger = new VXLogger(folder.path());
    return *logger;
}

void LoggerCallerSide(benchmark::State& state)
{
    VXLogger& logger = benchLogger();
    std::vector<std::int64_t> durations;
    durations.reserve(static_cast<std::size_t>(state.max_iterations));
    int line = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        logger.log(VXLogger::Info, __FILE__, __LINE__, "device %d answered 0x%02x on report %s", line++, 0x41, "7");
        durations.push_back(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(durations.begin(), durations.end());
    if (!durations.empty()) {
        state.counters["median_ns"] =
            benchmark::Counter(static_cast<double>(durations[durations.size() / 2]), benchmark::Counter::kAvgThreads);
        state.counters["p99_ns"] = benchmark::Counter(static_cast<double>(durations[durations.size() * 99 / 100]),
                                                      benchmark::Counter::kAvgThreads);
    }
    if (state.thread_index() == 0) {
        logger.flush(); // outside the timed loop: let the writer catch up before the next run
    }
}

} // namespace

BENCHMARK(LoggerCallerSide)->Threads(1)->Iterations(100000)->UseRealTime();
BENCHMARK(LoggerCallerSide)->Threads(4)->Iterations(50000)->UseRealTime();

BENCHMARK_MAIN();
