// One full equaliser design of 10 bands at 44100 and 48000 Hz (what a saved curve costs), as a
// ratio to a plain evaluation of the same ten biquads over the same 1 Hz grids in the same run
// (the least any design on these grids must do). Goal: the design under 20 ms.
#include "chipsdk/peq/PeqFilterDesign.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

using namespace chipsdk::peqdesign;

namespace {

struct Band {
    double freq, gain, bandwidth;
};

const Band kBands[10] = {{60, 6, 30},      {120, -3, 60},    {250, 4.5, 120}, {500, -6, 250},   {1000, 2, 500},
                         {2000, 3.5, 900}, {4000, -2, 2000}, {6000, 5, 3000}, {9000, -4, 4000}, {15000, 1, 5000}};
const double kRates[2] = {44100.0, 48000.0};

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::uint16_t designBoth()
{
    std::uint16_t words = 0;
    auto lock = lockDesign();
    for (const double fs : kRates) {
        setParam(0, 10, 1, 0, fs);
        for (int i = 0; i < 10; ++i) set_peq_point(0, i, kBands[i].freq, kBands[i].gain, kBands[i].bandwidth);
        if (generate_cofe(0) != 0 || change_rescale_cofe(0, 0.0) != 0) return 0;
        words = static_cast<std::uint16_t>(words + get_cofe_count(0));
    }
    return words;
}

// The same sections' grid responses with a precomputed unit circle, and their product's peak.
struct PlainGrid {
    std::vector<std::complex<double>> circle[2];
    double coefficients[10][5] = {};

    PlainGrid()
    {
        for (int r = 0; r < 2; ++r) {
            const int bins = static_cast<int>(kRates[r] / 2);
            for (int k = 0; k < bins; ++k) circle[r].push_back(std::polar(1.0, -2 * std::numbers::pi * k / kRates[r]));
        }
        for (int i = 0; i < 10; ++i)
            band_pass(48000, kBands[i].freq, kBands[i].freq / kBands[i].bandwidth, kBands[i].gain, coefficients[i]);
    }

    double evaluate() const
    {
        double peak = 0;
        for (const auto& points : circle) {
            for (const auto& z : points) {
                std::complex<double> product = 1.0;
                for (const auto& c : coefficients)
                    product *= (c[0] + z * (c[1] + z * c[2])) / (1.0 + z * (c[3] + z * c[4]));
                peak = std::max(peak, std::abs(product));
            }
        }
        return peak;
    }
};

void PeqDesignAgainstPlainBiquads(benchmark::State& state)
{
    const PlainGrid plain;
    designBoth(); // the grid tables are made once per process
    double designSeconds = 0;
    double plainSeconds = 0;
    std::uint16_t words = 0;
    double peak = 0;
    for (auto _ : state) {
        const double designRun = secondsOf([&] { words = designBoth(); });
        plainSeconds += secondsOf([&] { peak = plain.evaluate(); });
        state.SetIterationTime(designRun);
        designSeconds += designRun;
    }
    benchmark::DoNotOptimize(peak);
    if (words != 2 * 103) {
        state.SkipWithError("the design failed");
        return;
    }
    state.counters["design_ms"] = designSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plainSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = designSeconds / plainSeconds;
}

} // namespace

BENCHMARK(PeqDesignAgainstPlainBiquads)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
