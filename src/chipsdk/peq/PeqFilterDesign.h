#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// Turns the bands of a parametric equaliser into what the chip's DSP runs: a cascade of
// second-order IIR sections in fixed point, ordered and scaled so that no stage overloads, and one
// output gain that restores the level and applies the master gain. The result is an array of
// 16-bit words:
//
//   word 0                  N, the number of sections
//   words 10i+1 .. 10i+10   section i of the cascade: b0, b1, b2, a1, a2, each high half then low
//                           half of a signed 32-bit number (b0, b2, a2 scaled by 2^31; b1, a1 by
//                           2^30); H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
//   words 10N+1, 10N+2      the output gain scaled by 2^26, high then low
//
// Only 44100, 48000, 88200 and 96000 Hz are designed, on a grid of 1 Hz bins, with 1 to 16 bands.
// A design runs in one of ten slots: setParam, the band setters, generate_cofe,
// change_rescale_cofe, get_cofe_count, then any getter. The responses of the last design live in
// buffers shared by all slots, so generate_freq_resp is only meaningful for the slot that designed
// last.
//
// Threads: every call takes the module's lock, so single calls never race; a whole design must
// still run without another design in between, which a caller ensures by holding lockDesign()
// from setParam to its last getter.
namespace chipsdk::peqdesign {

struct s_complex_ {
    double re;
    double im;
};

inline constexpr int kSlotCount = 10;
inline constexpr int kMaxBands = 16;
inline constexpr int kDisplayPoints = 4096;
inline constexpr int kMaxCoefWords = 10 * kMaxBands + 3;

// Results of generate_cofe (and of change_rescale_cofe, which otherwise gives 0).
inline constexpr int kDesignOk = 0;
inline constexpr int kRateNotSupported = -1;
inline constexpr int kBandTypeNotSupported = -2;
// A band count outside 1..16, an empty slot, a rescale mode other than 0 and 1, a band value that
// is not finite or a gain beyond kMaxBandGainDb, a cascade whose peak is not finite; also a master
// gain that is not finite, or rescaling before a successful design.
inline constexpr int kParameterRefused = -3;
// Band b is unstable (a pole outside the unit circle, or on it at a grid frequency): kUnstableBand - b.
inline constexpr int kUnstableBand = -10;

// Far beyond any equaliser curve; keeps the product of sixteen section responses finite.
inline constexpr double kMaxBandGainDb = 120.0;

inline constexpr int kBandTypePeaking = 0;
inline constexpr int kBandTypeLowPass = 1;
inline constexpr int kBandTypeHighPass = 2;

// One design (a slot's record).
struct s_peq_param_ {
    double sample_rate;
    std::int32_t band_count;
    double magnitude_gain;
    std::int32_t debug_files;
    std::int32_t rescale_mode;
    double max_resp;
    double headroom;
    double scale_product;
    double max_resp_db;
    double limit_gain;
    double rescaling_db;
    double m_gain_db_max;
    std::int32_t band_type[kMaxBands];
    double peq_freq[kMaxBands];
    double peq_gain[kMaxBands];
    double peq_bw[kMaxBands];
    double xpf_freq[kMaxBands];
    double xpf_q[kMaxBands];
    double output_gain;
    double resp_freq[kDisplayPoints];
    double resp_y[kDisplayPoints];
    std::uint16_t cofe_count;
    std::uint16_t cofe[kMaxCoefWords];
};

// Holds the module's lock (recursive: the calls made under it take it again).
std::unique_lock<std::recursive_mutex> lockDesign();

void setParam(int slot, int bandCount, int rescaleMode, int debugFiles, double sampleRate);
void calc_z(double sampleRate);
void set_peq_point(int slot, int band, double freq, double gainDb, double bandwidth);
void set_xpf_point(int slot, int band, int type, double freq, double q);
int generate_cofe(int slot);
int change_rescale_cofe(int slot, double masterGainDb);
// 10N + 3 after a successful design and rescale; 0 otherwise (the words are then not valid).
std::uint16_t get_cofe_count(int slot);
// Word 0 of the slot's words, valid until the slot is set up again or destroyed; null for an empty slot.
const std::uint16_t* get_cofe_param(int slot);
double get_freq_resp_max(int slot);
double get_M_Gain_dB_max(int slot);
double get_Rescaling_dB(int slot);
// 4096 when the display response was computed; 0 when the slot is not the last one designed.
int generate_freq_resp(int slot);
const double* get_resp_freq(int slot);
const double* get_resp_y(int slot);
void destroy(int slot);

// The section designs; coefficients in the order b0, b1, b2, a1, a2, normalised by a0.
void band_pass(double fs, double freq, double q, double gainDb, double out[5]);
void low_pass(double fs, double freq, double q, double out[5]);
void high_pass(double fs, double freq, double q, double out[5]);
// 0 when both poles lie inside or on the unit circle, -10 otherwise.
int check_stable(const double coef[5]);
// Grid responses over fs/2 bins; -1 (nothing touched) for any other rate than the four.
int calc_response(int fs, double b0, double b1, double b2, double a1, double a2, s_complex_* out);
int mult_resp(int fs, const s_complex_* a, const s_complex_* b, s_complex_* out);
int calc_abs_response(int fs, const s_complex_* in, double* out);

// Sort entry of the cascade order: a band index and its sort key.
struct s_sort_idx_ {
    std::int32_t index;
    double key;
};
// qsort comparisons: larger key first; smaller band index first.
int compare1(const void* left, const void* right);
int compare2(const void* left, const void* right);

// The private folder (mode 0700, made on first use) where a design with debugFiles 1 writes its
// diagnostic files; empty when it could not be made.
std::string diagnosticFolder();

} // namespace chipsdk::peqdesign
