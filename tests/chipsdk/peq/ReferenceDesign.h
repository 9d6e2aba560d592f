#pragma once

// A plain, slow restatement of the equaliser's filter design in complex doubles, written from the
// formulas and not from the module: responses come from std::complex, the fixed point is done on integer mantissas. The
// module's words must equal its words bit for bit.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <numbers>
#include <vector>

namespace peqreference {

using Complex = std::complex<double>;

struct Band {
    int type = 0; // 0 peaking, 1 low pass, 2 high pass
    double freq = 0;
    double gain = 0;      // peaking
    double bandwidth = 0; // peaking
    double q = 0;         // pass bands
};

struct Section {
    double b0, b1, b2, a1, a2;
};

struct Design {
    std::vector<std::uint16_t> words;
    std::vector<int> order; // band index of each cascade section
    double outputGain = 0;
    double maxRespDb = 0;
    double mGainDbMax = 0;
    double rescalingDb = 0;
};

inline Section sectionOf(const Band& band, double fs)
{
    const double w0 = 2 * std::numbers::pi * band.freq / fs;
    if (band.type == 0) {
        const double q = band.freq / band.bandwidth;
        const double alpha = std::sin(w0) / (2 * q);
        const double a = std::sqrt(std::pow(10.0, band.gain / 20));
        const double a0 = 1 + alpha / a;
        return {(1 + alpha * a) / a0, -2 * std::cos(w0) / a0, (1 - alpha * a) / a0, -2 * std::cos(w0) / a0,
                (1 - alpha / a) / a0};
    }
    const double alpha = std::sin(w0) / (2 * band.q);
    const double c = std::cos(w0);
    const double a0 = 1 + alpha;
    if (band.type == 1) return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// e^(-jw) for every 1 Hz bin below half the rate.
inline const std::vector<Complex>& unitCircle(double fs)
{
    static std::map<double, std::vector<Complex>> circles;
    auto& circle = circles[fs];
    if (circle.empty()) {
        for (std::size_t k = 0; k < static_cast<std::size_t>(fs / 2); ++k)
            circle.push_back(std::exp(Complex(0, -2 * std::numbers::pi * static_cast<double>(k) / fs)));
    }
    return circle;
}

inline std::vector<Complex> responseOf(const Section& s, double fs)
{
    const auto& circle = unitCircle(fs);
    std::vector<Complex> response(circle.size());
    for (std::size_t k = 0; k < response.size(); ++k) {
        const Complex z = circle[k];
        response[k] = (s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 + s.a1 * z + s.a2 * z * z);
    }
    return response;
}

inline double peakOf(const std::vector<Complex>& response)
{
    double peak = 0;
    for (const auto& value : response) peak = std::max(peak, std::abs(value));
    return peak;
}

inline std::vector<Complex> productOf(const std::vector<std::vector<Complex>>& responses, std::size_t count)
{
    std::vector<Complex> product = responses[0];
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t k = 0; k < product.size(); ++k) product[k] *= responses[i][k];
    }
    return product;
}

// The 24-bit mantissa of `value` with `bits` fractional bits: rounded half up, clamped.
inline std::int32_t mantissa(double value, int bits)
{
    const double x = std::clamp(value * std::pow(2.0, bits) + 0.5, -8388608.0, 8388607.0);
    return static_cast<std::int32_t>(std::floor(x));
}

// b0, b1, b2, a1, a2 in the DSP's 32-bit form (b0, b2, a2 times 2^31, b1, a1 times 2^30): with 23 and
// 22 fractional bits, both are the mantissa shifted left by 8.
inline void appendSection(std::vector<std::uint16_t>& words, const Section& s, double numeratorScale)
{
    const std::int32_t m[5] = {mantissa(s.b0 / numeratorScale, 23), mantissa(s.b1 / numeratorScale, 22),
                               mantissa(s.b2 / numeratorScale, 23), mantissa(s.a1, 22), mantissa(s.a2, 23)};
    for (const std::int32_t value : m) {
        const auto bits = static_cast<std::uint32_t>(value) << 8;
        words.push_back(static_cast<std::uint16_t>(bits >> 16));
        words.push_back(static_cast<std::uint16_t>(bits));
    }
}

inline double stageScale(const Section& s)
{
    return std::max({std::abs(s.b0), std::abs(s.b1) / 2, std::abs(s.b2)});
}

inline Design design(double fs, const std::vector<Band>& bands, int mode, double masterGainDb)
{
    Design result;
    const std::size_t n = bands.size();
    std::vector<Section> sections;
    std::vector<std::vector<Complex>> responses;
    responses.reserve(n);
    for (const auto& band : bands) {
        sections.push_back(sectionOf(band, fs));
        responses.push_back(responseOf(sections.back(), fs));
    }
    const double peak = peakOf(productOf(responses, n));
    const double headroom = peak < 4 ? 1.0 : peak / 4;
    result.maxRespDb = 20 * std::log10(peak);

    for (std::size_t i = 0; i < n; ++i) result.order.push_back(static_cast<int>(i));
    auto key = [&](int i) {
        return bands[static_cast<std::size_t>(i)].type == 0 ? bands[static_cast<std::size_t>(i)].gain : 0.0;
    };
    std::stable_sort(result.order.begin(), result.order.end(), [&](int a, int b) { return key(a) > key(b); });
    std::vector<Section> cascade;
    for (const int index : result.order) cascade.push_back(sections[static_cast<std::size_t>(index)]);
    auto cascadeResponse = [&](std::size_t i) -> const std::vector<Complex>& {
        return responses[static_cast<std::size_t>(result.order[i])];
    };

    result.words.push_back(static_cast<std::uint16_t>(n));
    double s0 = stageScale(cascade[0]);
    double g = s0 * headroom * 1.19;
    if (peakOf(cascadeResponse(0)) / g > 4) {
        s0 = std::max(1.0, s0);
        g = s0 * headroom * 1.19;
    }
    appendSection(result.words, cascade[0], g);
    double running = 1 / g;
    double scaleProduct = s0;
    std::vector<Complex> product = cascadeResponse(0);
    for (std::size_t j = 1; j < n; ++j) {
        double sj = stageScale(cascade[j]);
        for (std::size_t k = 0; k < product.size(); ++k) product[k] *= cascadeResponse(j)[k];
        const double pj = peakOf(product);
        if (running / sj * pj > 4) sj = std::max(1.0, sj);
        running /= sj;
        appendSection(result.words, cascade[j], sj);
        scaleProduct *= sj;
    }

    double gainDb = masterGainDb;
    double linear = 0;
    if (mode == 1) {
        const double limit = peak > 8 ? 8.0 : peak;
        result.mGainDbMax = peak > 8 ? 0.0 : 18.0618 - result.maxRespDb;
        gainDb = std::min(gainDb, result.mGainDbMax);
        result.rescalingDb = peak > 8 ? gainDb - (result.maxRespDb - 18.0618) : gainDb;
        linear = scaleProduct * headroom / peak * limit * 1.19 * std::pow(10.0, gainDb / 20);
    } else {
        result.mGainDbMax = 12.0412;
        const double magnitude = gainDb > 12.0412 ? 4.000000079872419 : std::pow(10.0, gainDb / 20);
        gainDb = std::min(gainDb, 12.0412);
        result.rescalingDb = gainDb - result.maxRespDb;
        linear = scaleProduct * headroom / peak * 1.19 * magnitude;
    }
    const std::int32_t gain = mantissa(linear, 18);
    result.outputGain = gain / 262144.0;
    const auto gainBits = static_cast<std::uint32_t>(gain) << 8;
    result.words.push_back(static_cast<std::uint16_t>(gainBits >> 16));
    result.words.push_back(static_cast<std::uint16_t>(gainBits));
    return result;
}

} // namespace peqreference
