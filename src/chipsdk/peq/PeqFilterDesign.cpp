/*
 * Designs a cascade of second-order filter sections from peaking, low-pass and high-pass bands and
 * packs it as 16-bit words with an output gain at the end. The calls on a slot build on each
 * other: setParam, the band points, generate_cofe, change_rescale_cofe, get_cofe_count and then
 * get_cofe_param, with generate_freq_resp possible once the gain is set. Parameters and results
 * belong to the slot, while the frequency grids and response buffers are shared by all slots. The
 * slot functions lock for themselves, but a caller has to hold lockDesign across the whole
 * sequence if other threads may design too.
 */
#include "chipsdk/peq/PeqFilterDesign.h"

#include "chipsdk/base/MarloLogger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace chipsdk::peqdesign {

namespace {

// 2π exactly as the chip maker's tools write it; the grid and the section designs both use it.
constexpr double kTwoPi = 6.283185307179586;
constexpr int kLargestBinCount = 48000;

// Headroom the first stage keeps above its own peak.
constexpr double kStageHeadroom = 1.19;
// A stage whose scaled running peak stays at or below this needs no scale below 1.0.
constexpr double kStagePeakLimit = 4.0;
// The cascade's peak from which the output stage keeps a quarter of it as headroom.
constexpr double kHeadroomPeak = 4.0;
// Rescale mode 1: the largest level of cascade and output gain together (8.0 as dB) and that linear peak.
constexpr double kModeOnePeakDb = 18.0618;
constexpr double kModeOneLimitGain = 8.0;
// Rescale mode 0: the largest master gain and its linear factor as the chip maker's tools round it.
constexpr double kModeZeroMaxGainDb = 12.0412;
constexpr double kModeZeroMaxGainLinear = 4.000000079872419;

// Fixed point: 24-bit signed values with 23 (b0, b2, a2), 22 (b1, a1) or 18 (output gain)
// fractional bits.
constexpr double kQuantisedMin = -8388608.0;
constexpr double kQuantisedMax = 8388607.0;
// Signed 24-bit values span -1 to just under 1 with 23 fractional bits, -2 to just under 2 with
// 22, and -32 to just under 32 with 18. A stable section has |a2| up to 1 and |a1| up to 2, so a1
// needs the extra integer bit.
constexpr int kUnitBits = 23;
constexpr int kTwoBits = 22;
constexpr int kGainBits = 18;

// One bin for each whole hertz from 0 to just below half the rate, so a bin's index is its
// frequency. The comparison is exact, and 0 stands for an unsupported rate, 44100.5 included.
int binCount(double sampleRate)
{
    if (sampleRate == 96000.0) return 48000;
    if (sampleRate == 88200.0) return 44100;
    if (sampleRate == 48000.0) return 24000;
    if (sampleRate == 44100.0) return 22050;
    return 0;
}

// z^-1 and z^-2 on the unit circle for every bin of one rate.
struct Grid {
    std::vector<s_complex_> z1;
    std::vector<s_complex_> z2;
};

// The record is null until setParam makes it and again after destroy. The two flags gate the later
// steps: get_cofe_count gives 0 unless both are set.
struct Slot {
    std::unique_ptr<s_peq_param_> record;
    bool designed = false;
    bool rescaled = false;
    double limitedGainDb = 0.0; // the master gain after limiting, for the settings file
};

// Everything the module keeps between calls, guarded by `lock`.
struct Module {
    // Recursive because functions that take it call one another, as generate_cofe does through
    // calc_response, and a caller of lockDesign already holds it.
    std::recursive_mutex lock;
    std::array<Grid, 4> grids; // 44100, 48000, 88200, 96000
    std::array<Slot, kSlotCount> slots;
    // The slot whose section responses are in the quantised buffer, or -1. generate_freq_resp
    // compares it so that it does not draw another slot's curve.
    int lastDesignedSlot = -1;

    // Shared work buffers, made on the first design.
    std::vector<s_complex_> unquantised; // g_resp_tmp: kMaxBands responses, band order
    std::vector<s_complex_> quantised;   // g_resp: kMaxBands responses, cascade order
    std::vector<s_complex_> runningProduct;
    std::vector<double> magnitudes;
    s_sort_idx_ order[kMaxBands] = {};
    double bandSections[kMaxBands][5] = {};    // Out_IIR_coff_: designed sections, band order
    double cascadeSections[kMaxBands][5] = {}; // Out_IIR_coff: unquantised, cascade order
    double quantisedSections[kMaxBands][5] = {};
    std::int32_t out_coefs[kMaxBands][5] = {};

    void makeBuffers()
    {
        // The buffers get their full size once and are not resized afterwards, so pointers into
        // them stay valid.
        if (!unquantised.empty()) return;
        unquantised.resize(static_cast<std::size_t>(kMaxBands) * kLargestBinCount);
        quantised.resize(static_cast<std::size_t>(kMaxBands) * kLargestBinCount);
        runningProduct.resize(kLargestBinCount);
        magnitudes.resize(kLargestBinCount);
    }
    s_complex_* unquantisedResponse(int index)
    {
        return &unquantised[static_cast<std::size_t>(index) * kLargestBinCount];
    }
    s_complex_* quantisedResponse(int index) { return &quantised[static_cast<std::size_t>(index) * kLargestBinCount]; }
};

Module& module()
{
    static Module instance;
    return instance;
}

Grid* gridFor(double sampleRate)
{
    auto& grids = module().grids;
    if (sampleRate == 44100.0) return &grids[0];
    if (sampleRate == 48000.0) return &grids[1];
    if (sampleRate == 88200.0) return &grids[2];
    if (sampleRate == 96000.0) return &grids[3];
    return nullptr;
}

Slot* slotAt(int slot)
{
    // Null both for a number out of range and for a slot without a record, so callers need a
    // single test.
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    Slot& entry = module().slots[static_cast<std::size_t>(slot)];
    return entry.record ? &entry : nullptr;
}

s_complex_ multiply(s_complex_ a, s_complex_ b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

double magnitude(s_complex_ value)
{
    return std::sqrt(value.re * value.re + value.im * value.im);
}

double largest(const double* values, int count)
{
    // A NaN is passed over, because std::max keeps its first argument when the comparison is
    // false. design therefore relies on allFinite to find one; an infinity does come through as
    // the peak.
    double peak = 0.0;
    for (int k = 0; k < count; ++k) peak = std::max(peak, values[k]);
    return peak;
}

double largestMagnitude(const s_complex_* response, int count)
{
    double peak = 0.0;
    for (int k = 0; k < count; ++k) peak = std::max(peak, magnitude(response[k]));
    return peak;
}

bool allFinite(const s_complex_* response, int count)
{
    for (int k = 0; k < count; ++k) {
        if (!std::isfinite(response[k].re) || !std::isfinite(response[k].im)) return false;
    }
    return true;
}

// The scaled value is multiplied by 2^bits, rounded half up and clamped to 24 bits.
double quantise(double scaled, int bits)
{
    // 0.5 with 23 bits gives 4194304 and stays exact. 1.0 gives 8388608, is clamped to 8388607 and
    // comes back as about 0.99999988.
    double x = std::ldexp(scaled, bits) + 0.5;
    if (x <= kQuantisedMin) {
        x = kQuantisedMin;
    } else if (x >= kQuantisedMax) {
        x = kQuantisedMax;
    }
    return std::ldexp(std::floor(x), -bits);
}

// The stage scale: the largest numerator coefficient, b1 counting half (it is stored with one
// integer bit more).
double stageScale(const double section[5])
{
    // Divided by this value, b0 and b2 end up within 1 and b1 within 2, which are the ranges of
    // their formats. For b0 = 1.2, b1 = -1.8 and b2 = 0.7 the result is max(1.2, 0.9, 0.7) = 1.2.
    return std::max(std::max(std::fabs(section[0]), std::fabs(section[1]) * 0.5), std::fabs(section[2]));
}

bool finiteAll(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// Whether a band's values can be computed with at all: finite, and a gain whose linear factor
// cannot overflow. Frequencies beyond half the rate and negative widths are left to the
// stability check, which refuses them.
bool bandValuesAccepted(const s_peq_param_& record, int band)
{
    if (record.band_type[band] == kBandTypePeaking) {
        return finiteAll({record.peq_freq[band], record.peq_gain[band], record.peq_bw[band]}) &&
               std::fabs(record.peq_gain[band]) <= kMaxBandGainDb;
    }
    return finiteAll({record.xpf_freq[band], record.xpf_q[band]});
}

FILE* openDiagnosticFile(const std::string& name, const char* failureMessage)
{
    const std::string folder = diagnosticFolder();
    // A missing folder is reported just like a failed fopen. The writers then return without a
    // file, and the design's result is unaffected.
    FILE* file = folder.empty() ? nullptr : std::fopen((folder + "/" + name).c_str(), "w");
    if (!file) MarloLogger::getInstance().fault(failureMessage);
    return file;
}

// Lists the sections in cascade order, not band order. storeSectionWords has to fill out_coefs
// first, so design calls this last.
void writeCoefficientFile(const s_peq_param_& record, const Module& state)
{
    FILE* file = openDiagnosticFile("coef.txt", "The file 'coef.txt' was not opened\n");
    if (!file) return;
    std::fprintf(file, "Float precision coefficient:\n");
    for (int i = 0; i < record.band_count; ++i) {
        const double* s = state.quantisedSections[i];
        std::fprintf(file, "%029.26lf %029.26lf %029.26lf %029.26lf %029.26lf\n", s[0], s[1], s[2], s[3], s[4]);
    }
    std::fprintf(file, "\n\n\n\n\n");
    std::fprintf(file, "Hex precision coefficient:\n");
    for (int i = 0; i < record.band_count; ++i) {
        const std::int32_t* c = state.out_coefs[i];
        std::fprintf(file, "0x%08X 0x%08X 0x%08X 0x%08X 0x%08X\n", static_cast<unsigned>(c[0]),
                     static_cast<unsigned>(c[1]), static_cast<unsigned>(c[2]), static_cast<unsigned>(c[3]),
                     static_cast<unsigned>(c[4]));
    }
    std::fclose(file);
}

// The fixed-point gain is printed with 18 fractional bits, whereas the packed words carry 26: a
// gain of 1.0 shows as 0x00040000 here and as 0x0400 0x0000 in the words.
void writeSettingFile(const s_peq_param_& record, double limitedGainDb)
{
    FILE* file = openDiagnosticFile("setting.txt", "The file 'setting.txt' was not opened\n");
    if (!file) return;
    std::fprintf(file, "Sample rate :%d\n", static_cast<int>(record.sample_rate));
    std::fprintf(file, "Total band :%d\n", record.band_count);
    std::fprintf(file, "Magnitude gain :%lf\n", record.magnitude_gain);
    std::fprintf(file, "Float output gain :%029.26lf\n", record.output_gain);
    std::fprintf(file, "Fix-point output gain :0x%08X\n",
                 static_cast<unsigned>(static_cast<std::int32_t>(std::ldexp(record.output_gain, kGainBits))));
    std::fprintf(file, "Maximum response gain :%013.10lf\n", record.max_resp_db);
    std::fprintf(file, "Rescaling gain dB:%013.10lf\n", record.rescaling_db);
    std::fprintf(file, "M_Gain_dB_max:%013.10lf\n", record.m_gain_db_max);
    std::fprintf(file, "M_Gain_dB:%013.10lf\n", limitedGainDb);
    std::fclose(file);
}

void writeResponseFile(const s_peq_param_& record)
{
    FILE* file = openDiagnosticFile("resp.txt", "The file 'resp.txt' was not opened\n");
    if (!file) return;
    for (int p = 0; p < kDisplayPoints; ++p)
        std::fprintf(file, "%04d %024.20lf\n", static_cast<int>(record.resp_freq[p]), record.resp_y[p]);
    std::fclose(file);
}

// Prints cofe_count words, so get_cofe_count calls it only after the gain words and the count are
// stored.
void writeDspFile(const s_peq_param_& record, int slot)
{
    FILE* file = openDiagnosticFile("coef_for_DSP_" + std::to_string(slot) + ".txt",
                                    "The file 'coef_for_DSP.txt' was not opened\n");
    if (!file) return;
    std::fprintf(file, "sampling rate %f : \n", record.sample_rate);
    std::fprintf(file, "Fix-point precision coefficient for DSP:\n");
    for (int w = 0; w < record.cofe_count; ++w)
        std::fprintf(file, "0x%04X (%06d)\n", record.cofe[w], static_cast<std::int16_t>(record.cofe[w]));
    std::fprintf(file, "\r\nCOFE of print little-endian (low high) \r\n");
    for (int b = 0; b < kMaxBands; ++b) {
        if (record.band_type[b] == kBandTypePeaking) {
            std::fprintf(file, "band pass, freq=%f , gain=%f , bw=%f \r\n", record.peq_freq[b], record.peq_gain[b],
                         record.peq_bw[b]);
        } else if (record.band_type[b] == kBandTypeLowPass) {
            std::fprintf(file, "low pass, freq=%f , Q=%f  \r\n", record.xpf_freq[b], record.xpf_q[b]);
        } else {
            std::fprintf(file, "high pass, freq=%f , Q=%f  \r\n", record.xpf_freq[b], record.xpf_q[b]);
        }
    }
    std::fprintf(file, "\r\nCOFE of print little-endian (low high) \r\n");
    for (int w = 0; w < record.cofe_count; ++w)
        std::fprintf(file, "%02X%02X ", record.cofe[w] & 0xFF, record.cofe[w] >> 8);
    std::fprintf(file, "\r\nCOFE of print big-endian ( high low ) \r\n");
    for (int w = 0; w < record.cofe_count; ++w)
        std::fprintf(file, "%02X%02X ", record.cofe[w] >> 8, record.cofe[w] & 0xFF);
    std::fclose(file);
}

void storeSectionWords(s_peq_param_& record, Module& state, int section)
{
    const double* q = state.quantisedSections[section];
    // Exact: the quantised values are multiples of 2^-23 (b0, b2, a2) or 2^-22 (b1, a1).
    const double scales[5] = {2147483648.0, 1073741824.0, 2147483648.0, 1073741824.0, 2147483648.0};
    for (int c = 0; c < 5; ++c) {
        // The factors move the 24-bit value 8 bits up to fill 32 bits. A b0 of 0.5 becomes
        // 0x40000000 and a b1 of -1.5 becomes 0xA0000000. The clamp in quantise keeps the product
        // within int32.
        const auto value = static_cast<std::int32_t>(q[c] * scales[c]);
        state.out_coefs[section][c] = value;
        const auto bits = static_cast<std::uint32_t>(value);
        // Word 0 is the band count, so section s takes words 10s + 1 to 10s + 10, each coefficient
        // high word first. The b2 of section 1 lands in words 15 and 16.
        record.cofe[10 * section + 1 + 2 * c] = static_cast<std::uint16_t>(bits >> 16);
        record.cofe[10 * section + 2 + 2 * c] = static_cast<std::uint16_t>(bits & 0xFFFF);
    }
}

void quantiseSection(Module& state, int section, double scale)
{
    const double* s = state.cascadeSections[section];
    double* q = state.quantisedSections[section];
    // Only the numerator is divided by the scale. Dividing a1 and a2 as well would move the poles
    // and change the filter; the level taken out here is returned through the output gain.
    q[0] = quantise(s[0] / scale, kUnitBits);
    q[1] = quantise(s[1] / scale, kTwoBits);
    q[2] = quantise(s[2] / scale, kUnitBits);
    q[3] = quantise(s[3], kTwoBits);
    q[4] = quantise(s[4], kUnitBits);
}

// The design proper, with the slot and the rate already checked.
int design(Slot& slot, int slotIndex, int fs)
{
    // Works in passes that depend on each other: sections and their responses, the peak of the
    // whole cascade, the order, the scale of each stage, and last the packed words. An early
    // return leaves partial data behind, but generate_cofe has already marked the slot as
    // undesigned.
    Module& state = module();
    s_peq_param_& record = *slot.record;
    const int bins = binCount(record.sample_rate);
    const int bands = record.band_count;
    if (bands < 1 || bands > kMaxBands) return kParameterRefused;
    if (record.rescale_mode != 0 && record.rescale_mode != 1) return kParameterRefused;
    state.makeBuffers();
    calc_z(record.sample_rate);

    // Sections in band order, each checked before anything depends on it.
    for (int b = 0; b < bands; ++b) {
        double* section = state.bandSections[b];
        double key = 0.0;
        switch (record.band_type[b]) {
            case kBandTypePeaking:
                if (!bandValuesAccepted(record, b)) return kParameterRefused;
                band_pass(record.sample_rate, record.peq_freq[b], record.peq_freq[b] / record.peq_bw[b],
                          record.peq_gain[b], section);
                key = record.peq_gain[b];
                break;
            case kBandTypeLowPass:
                if (!bandValuesAccepted(record, b)) return kParameterRefused;
                low_pass(record.sample_rate, record.xpf_freq[b], record.xpf_q[b], section);
                break;
            case kBandTypeHighPass:
                if (!bandValuesAccepted(record, b)) return kParameterRefused;
                high_pass(record.sample_rate, record.xpf_freq[b], record.xpf_q[b], section);
                break;
            default:
                return kBandTypeNotSupported;
        }
        state.order[b] = {b, key};
        // The band number is folded into the result: band 0 gives kUnstableBand, band 3 gives
        // kUnstableBand - 3.
        if (check_stable(section) != 0) return kUnstableBand - b;
        s_complex_* response = state.unquantisedResponse(b);
        calc_response(fs, section[0], section[1], section[2], section[3], section[4], response);
        // A pole exactly on the unit circle passes the check but has no finite response at its
        // frequency: it is as unusable as an unstable one.
        if (!allFinite(response, bins)) return kUnstableBand - b;
    }

    // Peak of the whole cascade.
    s_complex_* product = state.runningProduct.data();
    std::copy_n(state.unquantisedResponse(0), bins, product);
    for (int b = 1; b < bands; ++b) mult_resp(fs, product, state.unquantisedResponse(b), product);
    calc_abs_response(fs, product, state.magnitudes.data());
    const double peak = largest(state.magnitudes.data(), bins);
    // max_resp goes through log10 here and is a divisor later, so zero has to be refused along
    // with an overflow.
    if (!std::isfinite(peak) || peak <= 0.0) return kParameterRefused;
    record.max_resp = peak;
    record.max_resp_db = 20.0 * std::log10(peak);
    // A peak of 3 keeps headroom 1.0 and a peak of 6 gives 1.5. At 4 both branches give 1.0, so
    // there is no jump.
    record.headroom = peak < kHeadroomPeak ? 1.0 : peak * 0.25;
    const double headroom = record.headroom;

    // Cascade order: descending gain, equal gains in band order; pass bands count as 0 dB.
    std::qsort(state.order, static_cast<std::size_t>(bands), sizeof(s_sort_idx_), compare1);
    // qsort may leave equal keys in any order, so each run of equal gains is sorted again by band
    // index. Gains of 3, 6, 3 and 0 dB give the band order 1, 0, 2, 3.
    for (int first = 0; first < bands;) {
        int end = first + 1;
        while (end < bands && state.order[end].key == state.order[first].key) ++end;
        std::qsort(state.order + first, static_cast<std::size_t>(end - first), sizeof(s_sort_idx_), compare2);
        first = end;
    }
    for (int i = 0; i < bands; ++i) std::copy_n(state.bandSections[state.order[i].index], 5, state.cascadeSections[i]);
    auto cascadeResponse = [&](int i) { return state.unquantisedResponse(state.order[i].index); };

    // Stage 0 carries the headroom.
    double scale = stageScale(state.cascadeSections[0]);
    double gain = scale * headroom * kStageHeadroom;
    const double firstPeak = largestMagnitude(cascadeResponse(0), bins);
    // A scale below 1.0 amplifies the stage. With a first peak of 3, scale 0.5 and headroom 1.0
    // the gain is 0.595, and 3 / 0.595 = 5.04 is above 4, so the scale rises to 1.0 and the gain
    // to 1.19. Scales of 1.0 and more stay as they are.
    if (firstPeak * (1.0 / gain) > kStagePeakLimit) {
        scale = std::max(1.0, scale);
        gain = headroom * scale * kStageHeadroom;
    }
    double inverseScale = 1.0 / gain;
    quantiseSection(state, 0, gain);
    // Holds the stage scales without the headroom and the 1.19; change_rescale_cofe multiplies
    // those two in on its own.
    record.scale_product = scale;

    // Stage j divides by its own scale; it may only amplify while the running peak stays low.
    std::copy_n(cascadeResponse(0), bins, product);
    for (int j = 1; j < bands; ++j) {
        double stage = stageScale(state.cascadeSections[j]);
        // The product has to include stage j before its peak is taken, since the limit applies to
        // the level after this stage.
        mult_resp(fs, product, cascadeResponse(j), product);
        const double runningPeak = largestMagnitude(product, bins);
        double nextInverse = (1.0 / stage) * inverseScale;
        // For an inverse of 0.84, a stage scale of 0.4 and a running peak of 2.5 the level is 2.1
        // * 2.5 = 5.25, above 4, so the stage is held at 1.0 and the inverse remains 0.84.
        if (nextInverse * runningPeak > kStagePeakLimit) {
            stage = std::max(1.0, stage);
            nextInverse = inverseScale * (1.0 / stage);
        }
        inverseScale = nextInverse;
        quantiseSection(state, j, stage);
        record.scale_product = record.scale_product * stage;
    }

    record.cofe[0] = static_cast<std::uint16_t>(bands);
    for (int i = 0; i < bands; ++i) {
        const double* q = state.quantisedSections[i];
        // The response is computed again from the rounded coefficients, so generate_freq_resp
        // shows the effect of the rounding.
        calc_response(fs, q[0], q[1], q[2], q[3], q[4], state.quantisedResponse(i));
        storeSectionWords(record, state, i);
    }
    state.lastDesignedSlot = slotIndex;
    if (record.debug_files == 1) writeCoefficientFile(record, state);
    return kDesignOk;
}

} // namespace

// The returned lock has to be kept in a variable for as long as the sequence runs; a discarded one
// releases at once.
std::unique_lock<std::recursive_mutex> lockDesign()
{
    return std::unique_lock<std::recursive_mutex>(module().lock);
}

void setParam(int slot, int bandCount, int rescaleMode, int debugFiles, double sampleRate)
{
    auto lock = lockDesign();
    if (slot < 0 || slot >= kSlotCount) return;
    Slot& entry = module().slots[static_cast<std::size_t>(slot)];
    // Replacing the slot drops the old bands, results and flags, and frees the record that earlier
    // result pointers lead into. Band count, mode and rate are stored unchecked; generate_cofe
    // refuses bad ones.
    entry = Slot{};
    if (module().lastDesignedSlot == slot) module().lastDesignedSlot = -1;
    entry.record = std::make_unique<s_peq_param_>();
    entry.record->sample_rate = sampleRate;
    entry.record->band_count = bandCount;
    entry.record->rescale_mode = rescaleMode;
    entry.record->debug_files = debugFiles;
    calc_z(sampleRate);
}

void calc_z(double sampleRate)
{
    auto lock = lockDesign();
    Grid* grid = gridFor(sampleRate);
    // An unsupported rate is ignored here and reported later by generate_cofe. A filled z1 means
    // the grid is ready, so it is computed once per rate.
    if (!grid || !grid->z1.empty()) return;
    const int bins = binCount(sampleRate);
    grid->z1.resize(static_cast<std::size_t>(bins));
    grid->z2.resize(static_cast<std::size_t>(bins));
    for (int k = 0; k < bins; ++k) {
        const double omega = kTwoPi * k / sampleRate;
        grid->z1[k] = {std::cos(omega), -std::sin(omega)};
        grid->z2[k] = {std::cos(2.0 * omega), -std::sin(2.0 * omega)};
    }
}

void set_peq_point(int slot, int band, double freq, double gainDb, double bandwidth)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    // A bad slot or band is ignored without notice. A band at or beyond the count given to
    // setParam is stored, but design does not look at it.
    if (!entry || band < 0 || band >= kMaxBands) return;
    entry->record->band_type[band] = kBandTypePeaking;
    entry->record->peq_freq[band] = freq;
    entry->record->peq_gain[band] = gainDb;
    entry->record->peq_bw[band] = bandwidth;
}

void set_xpf_point(int slot, int band, int type, double freq, double q)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    if (!entry || band < 0 || band >= kMaxBands) return;
    // The type is stored as given; design answers an unknown one with kBandTypeNotSupported.
    entry->record->band_type[band] = type;
    entry->record->xpf_freq[band] = freq;
    entry->record->xpf_q[band] = q;
}

int generate_cofe(int slot)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    if (!entry) return kParameterRefused;
    // Cleared before anything can fail, so after a refusal get_cofe_count gives 0 instead of the
    // previous design's size.
    entry->designed = false;
    entry->rescaled = false;
    entry->record->cofe_count = 0;
    // Whatever happens now, the shared responses no longer belong to an earlier design.
    module().lastDesignedSlot = -1;
    const int bins = binCount(entry->record->sample_rate);
    if (bins == 0) return kRateNotSupported;
    const int result = design(*entry, slot, static_cast<int>(entry->record->sample_rate));
    entry->designed = result == kDesignOk;
    return result;
}

int change_rescale_cofe(int slot, double masterGainDb)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    // The design's results are read but not changed below, so this can be called again with
    // another master gain without a new design.
    if (!entry || !entry->designed || !std::isfinite(masterGainDb)) return kParameterRefused;
    s_peq_param_& record = *entry->record;
    double g = masterGainDb;
    record.magnitude_gain = std::pow(10.0, g / 20.0);
    double unquantised = 0.0;
    if (record.rescale_mode == 1) {
        // A peak of 10 (20 dB) lies above 8: the gain is held to 0 dB or less and the curve is
        // brought down to a peak of 8, so at 0 dB rescaling_db is 0 - (20 - 18.0618) = -1.9382.
        if (record.max_resp > kModeOneLimitGain) {
            record.limit_gain = kModeOneLimitGain;
            record.m_gain_db_max = 0;
            if (g > 0) {
                g = 0;
                record.magnitude_gain = 1.0;
            }
            record.rescaling_db = g - (record.max_resp_db - kModeOnePeakDb);
        } else {
            record.limit_gain = record.max_resp;
            // A peak of 2 (6.0206 dB) leaves 12.0412 dB for the master gain, so a request of 15 dB
            // is cut to that.
            record.m_gain_db_max = kModeOnePeakDb - record.max_resp_db;
            if (g > record.m_gain_db_max) {
                g = record.m_gain_db_max;
                record.magnitude_gain = std::pow(10.0, g / 20.0);
            }
            record.rescaling_db = g;
        }
        // Multiplies back what the stages were divided by: their scales, the headroom and 1.19.
        // With a peak up to 8, limit_gain equals max_resp and the two cancel, leaving the curve at
        // its own level.
        unquantised = record.scale_product * record.headroom / record.max_resp * record.limit_gain * kStageHeadroom *
                      record.magnitude_gain;
    } else {
        record.m_gain_db_max = kModeZeroMaxGainDb;
        if (g > kModeZeroMaxGainDb) {
            g = kModeZeroMaxGainDb;
            record.magnitude_gain = kModeZeroMaxGainLinear;
        }
        // Mode 0 divides by the peak, so the curve's maximum sits at the master gain. A peak of
        // 6.0206 dB and a gain of 3 dB give -3.0206 dB.
        record.rescaling_db = g - record.max_resp_db;
        unquantised = record.scale_product * record.headroom / record.max_resp * kStageHeadroom * record.magnitude_gain;
    }
    record.output_gain = quantise(unquantised, kGainBits);
    entry->limitedGainDb = g;
    entry->rescaled = true;
    if (record.debug_files == 1) writeSettingFile(record, g);
    return kDesignOk;
}

std::uint16_t get_cofe_count(int slot)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    // More than a read: this call completes the words with the output gain, so it has to run
    // before the words are used and again after each change of the master gain.
    if (!entry || !entry->designed || !entry->rescaled) return 0;
    s_peq_param_& record = *entry->record;
    const int bands = record.band_count;
    // Exact: the output gain is a multiple of 2^-18 below 32.
    const auto gainBits = static_cast<std::uint32_t>(static_cast<std::int32_t>(record.output_gain * 67108864.0));
    // With 5 bands the sections end at word 50, the gain takes words 51 and 52, and the count is
    // 53.
    record.cofe[10 * bands + 1] = static_cast<std::uint16_t>(gainBits >> 16);
    record.cofe[10 * bands + 2] = static_cast<std::uint16_t>(gainBits & 0xFFFF);
    record.cofe_count = static_cast<std::uint16_t>(10 * bands + 3);
    if (record.debug_files == 1) writeDspFile(record, slot);
    return record.cofe_count;
}

const std::uint16_t* get_cofe_param(int slot)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    // Points into the slot's record and stays valid until setParam or destroy is called for the
    // slot. The lock taken here ends with the return, so the caller should hold lockDesign while
    // reading.
    return entry ? entry->record->cofe : nullptr;
}

double get_freq_resp_max(int slot)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    return entry ? entry->record->max_resp_db : 0.0;
}

double get_M_Gain_dB_max(int slot)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    return entry ? entry->record->m_gain_db_max : 0.0;
}

double get_Rescaling_dB(int slot)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    return entry ? entry->record->rescaling_db : 0.0;
}

int generate_freq_resp(int slot)
{
    auto lock = lockDesign();
    Module& state = module();
    Slot* entry = slotAt(slot);
    // Besides a finished design this needs the shared responses to be from this slot, because a
    // design in another slot overwrites them.
    if (!entry || !entry->designed || !entry->rescaled || state.lastDesignedSlot != slot) return 0;
    s_peq_param_& record = *entry->record;
    const double halfRate = record.sample_rate / 2.0;
    for (int p = 0; p < kDisplayPoints; ++p) {
        int freq = 0;
        if (p < 500) {
            freq = p;
        } else if (p < 1000) {
            freq = 500 + 2 * (p - 500);
        } else if (p < 1500) {
            freq = 1500 + 3 * (p - 1000);
        } else if (p < 2000) {
            freq = 3000 + 4 * (p - 1500);
        } else {
            // From 5000 Hz up the step depends on the rate. At 44100 it is 17050 / 2096, about
            // 8.13 Hz, so p = 2096 gives 5780 after truncation. The result serves as a bin index
            // and stays below halfRate while p - 2000 is below 2096.
            freq = static_cast<int>((p - 2000) * ((halfRate - 5000) / 2096) + 5000);
        }
        s_complex_ value = state.quantisedResponse(0)[freq];
        for (int i = 1; i < record.band_count; ++i) value = multiply(value, state.quantisedResponse(i)[freq]);
        auto scaleBy = [&value](double factor) { value = {value.re * factor, value.im * factor}; };
        // The same factors as in change_rescale_cofe, applied one by one and without the rounding
        // that output_gain has.
        scaleBy(record.scale_product);
        scaleBy(kStageHeadroom);
        scaleBy(record.headroom);
        scaleBy(record.magnitude_gain);
        if (record.rescale_mode == 1) scaleBy(record.limit_gain);
        value = {value.re / record.max_resp, value.im / record.max_resp};
        record.resp_freq[p] = freq;
        record.resp_y[p] = 20.0 * std::log10(magnitude(value));
    }
    if (record.debug_files == 1) writeResponseFile(record);
    return kDisplayPoints;
}

const double* get_resp_freq(int slot)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    return entry ? entry->record->resp_freq : nullptr;
}

const double* get_resp_y(int slot)
{
    auto lock = lockDesign();
    Slot* entry = slotAt(slot);
    return entry ? entry->record->resp_y : nullptr;
}

void destroy(int slot)
{
    auto lock = lockDesign();
    if (slot < 0 || slot >= kSlotCount) return;
    // Frees the record, so pointers handed out for the slot become invalid. Grids and work buffers
    // remain for the other slots.
    module().slots[static_cast<std::size_t>(slot)] = Slot{};
    if (module().lastDesignedSlot == slot) module().lastDesignedSlot = -1;
}

void band_pass(double fs, double freq, double q, double gainDb, double out[5])
{
    const double w0 = kTwoPi * freq / fs;
    const double alpha = std::sin(w0) / (2.0 * q);
    // The square root of the linear gain, so that the response at freq is a * a: 6.02 dB is a
    // factor of 2 and a is 1.414. At 0 dB numerator and denominator are equal and the band is
    // flat.
    const double a = std::sqrt(std::pow(10.0, gainDb / 20.0));
    const double a0 = 1.0 + alpha / a;
    out[0] = (1.0 + alpha * a) / a0;
    out[1] = (-2.0 * std::cos(w0)) / a0;
    out[2] = (1.0 - alpha * a) / a0;
    out[3] = (-2.0 * std::cos(w0)) / a0;
    out[4] = (1.0 - alpha / a) / a0;
}

void low_pass(double fs, double freq, double q, double out[5])
{
    const double w0 = kTwoPi * freq / fs;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double cosine = std::cos(w0);
    const double a0 = 1.0 + alpha;
    // Numerator and denominator both sum to 2 * (1 - cosine) / a0, so the gain at 0 Hz is 1.
    out[0] = ((1.0 - cosine) / 2.0) / a0;
    out[1] = (1.0 - cosine) / a0;
    out[2] = ((1.0 - cosine) / 2.0) / a0;
    out[3] = (-2.0 * cosine) / a0;
    out[4] = (1.0 - alpha) / a0;
}

void high_pass(double fs, double freq, double q, double out[5])
{
    const double w0 = kTwoPi * freq / fs;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double cosine = std::cos(w0);
    const double a0 = 1.0 + alpha;
    // The denominator is the same as in low_pass; here the numerator sums to zero, which blocks 0
    // Hz.
    out[0] = ((1.0 + cosine) / 2.0) / a0;
    out[1] = (-(1.0 + cosine)) / a0;
    out[2] = ((1.0 + cosine) / 2.0) / a0;
    out[3] = (-2.0 * cosine) / a0;
    out[4] = (1.0 - alpha) / a0;
}

int check_stable(const double coef[5])
{
    const double a1 = coef[3];
    const double a2 = coef[4];
    // The poles are the roots of z² + a1 z + a2. A negative d means a conjugate pair of magnitude
    // sqrt(a2): a1 = -1.8 and a2 = 0.9 give 0.949. With a1 = -2.5 and a2 = 1 the poles are 2 and
    // 0.5, so the section is refused.
    const double d = a1 * a1 - 4.0 * a2;
    double largestPole = 0.0;
    if (d < 0) {
        largestPole = std::sqrt(a1 * a1 / 4.0 + (-d) / 4.0);
    } else {
        const double root = std::sqrt(d);
        largestPole = std::max(std::fabs((-a1 - root) / 2.0), std::fabs((root - a1) / 2.0));
    }
    // A NaN pole (from NaN coefficients) is not stable either.
    return largestPole <= 1.0 ? 0 : kUnstableBand;
}

int calc_response(int fs, double b0, double b1, double b2, double a1, double a2, s_complex_* out)
{
    auto lock = lockDesign();
    const int bins = binCount(fs);
    if (bins == 0) return -1;
    calc_z(fs);
    const Grid& grid = *gridFor(fs);
    for (int k = 0; k < bins; ++k) {
        const s_complex_ z1 = grid.z1[k];
        const s_complex_ z2 = grid.z2[k];
        const double numRe = b0 + b1 * z1.re + b2 * z2.re;
        const double numIm = b1 * z1.im + b2 * z2.im;
        const double denRe = 1.0 + a1 * z1.re + a2 * z2.re;
        const double denIm = a1 * z1.im + a2 * z2.im;
        const double denominator = denRe * denRe + denIm * denIm;
        // Complex division by way of the conjugate. With a pole on the unit circle the denominator
        // can be zero, and design finds the resulting infinity or NaN with allFinite.
        out[k] = {(numRe * denRe + numIm * denIm) / denominator, (numIm * denRe - numRe * denIm) / denominator};
    }
    return 0;
}

int mult_resp(int fs, const s_complex_* a, const s_complex_* b, s_complex_* out)
{
    const int bins = binCount(fs);
    if (bins == 0) return -1;
    // multiply takes its arguments by value, so out may be the same array as a or b; design uses
    // this for its running product.
    for (int k = 0; k < bins; ++k) out[k] = multiply(a[k], b[k]);
    return 0;
}

int calc_abs_response(int fs, const s_complex_* in, double* out)
{
    const int bins = binCount(fs);
    if (bins == 0) return -1;
    for (int k = 0; k < bins; ++k) out[k] = magnitude(in[k]);
    return 0;
}

int compare1(const void* left, const void* right)
{
    const double a = static_cast<const s_sort_idx_*>(left)->key;
    const double b = static_cast<const s_sort_idx_*>(right)->key;
    // Descending, as qsort expects a positive value when left belongs after right. A NaN key would
    // compare equal to everything, but design refuses such gains before it sorts.
    return a < b ? 1 : (a > b ? -1 : 0);
}

int compare2(const void* left, const void* right)
{
    const int a = static_cast<const s_sort_idx_*>(left)->index;
    const int b = static_cast<const s_sort_idx_*>(right)->index;
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::string diagnosticFolder()
{
    auto lock = lockDesign();
    static std::string folder;
    // The folder is made once per process and reused. If mkdtemp fails the name stays empty, so
    // the next call tries again.
    if (!folder.empty()) return folder;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrova-peq-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) folder = buffer.data();
    return folder;
}

} // namespace chipsdk::peqdesign
