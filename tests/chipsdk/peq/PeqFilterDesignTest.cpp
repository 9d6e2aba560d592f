/*
 * Checks the equaliser's filter design calls against hand-worked words and against a reference
 * design computed from the same bands. The tests describe bands as Band values, and run() takes
 * them through one slot in the order the calls need: parameters, band points, coefficient
 * generation, rescaling, then reading the results. The slots share one set of responses, so the
 * work is done under lockDesign(); holding that lock over both a design and its display curve
 * keeps another design from replacing them in between.
 */
#include "ReferenceDesign.h"

#include "chipsdk/peq/PeqFilterDesign.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace chipsdk::peqdesign;
using peqreference::Band;

namespace {

Band peaking(double freq, double gain, double bandwidth)
{
    return {0, freq, gain, bandwidth, 0};
}

Band pass(int type, double freq, double q)
{
    return {type, freq, 0, 0, q};
}

// Holds copies, so a test can compare several designs made one after another in the same slot.
// When generate_cofe fails, words is empty and the three levels stay 0.
struct Outcome {
    int result = 0;
    std::vector<std::uint16_t> words;
    double maxRespDb = 0;
    double mGainDbMax = 0;
    double rescalingDb = 0;
};

// One whole design in `slot`, the way the equaliser store runs it.
Outcome run(double fs, const std::vector<Band>& bands, int mode, double masterGainDb, int slot = 0, int debugFiles = 0)
{
    // The lock covers the whole sequence, since a design in between could replace the slot's
    // parameters. Some tests already hold it when they call run(), so one thread must be able to
    // take it twice.
    auto lock = lockDesign();
    Outcome outcome;
    setParam(slot, static_cast<int>(bands.size()), mode, debugFiles, fs);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Band& band = bands[i];
        if (band.type == 0) {
            set_peq_point(slot, static_cast<int>(i), band.freq, band.gain, band.bandwidth);
        } else {
            set_xpf_point(slot, static_cast<int>(i), band.type, band.freq, band.q);
        }
    }
    outcome.result = generate_cofe(slot);
    if (outcome.result != 0) return outcome;
    EXPECT_EQ(change_rescale_cofe(slot, masterGainDb), 0);
    const std::uint16_t count = get_cofe_count(slot);
    const std::uint16_t* words = get_cofe_param(slot);
    // The pointer leads into the design's own storage, so the words are copied out while the lock
    // is held, before another run in this slot can overwrite them.
    outcome.words.assign(words, words + count);
    outcome.maxRespDb = get_freq_resp_max(slot);
    outcome.mGainDbMax = get_M_Gain_dB_max(slot);
    outcome.rescalingDb = get_Rescaling_dB(slot);
    return outcome;
}

// The quantised denominator words (a1, a2) of a band's section: they identify the band in the
// cascade, since only numerators are scaled.
std::vector<std::uint16_t> denominatorWords(const Band& band, double fs)
{
    std::vector<std::uint16_t> words;
    peqreference::appendSection(words, peqreference::sectionOf(band, fs), 1.0);
    // A section is five coefficients of two words each, numerator first. Skipping 6 words leaves
    // a1 and a2, which the scale of 1.0 does not touch.
    return {words.begin() + 6, words.end()};
}

std::vector<std::uint16_t> cascadeDenominator(const Outcome& outcome, int section)
{
    // Word 0 is the section count and a section takes 10 words, the first 6 for its numerator. For
    // section 1 the slice therefore starts at 10 + 7 = 17 and covers words 17 to 20.
    const auto first = outcome.words.begin() + 10 * section + 7;
    return {first, first + 4};
}

const double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0};

} // namespace

TEST(PeqFilterDesignTest, AFlatBandGivesTheHandWorkedWords)
{
    // A 0 dB band responds with exactly 1: peak 1, headroom 1, stage scale 1, so the numerator is
    // divided by 1.19 alone and the output gain is 1.19 on the 2^-18 grid.
    const Outcome outcome = run(48000, {peaking(1000, 0, 100)}, 1, 0.0);
    ASSERT_EQ(outcome.result, kDesignOk);
    // One count word, 10 coefficient words and 2 output gain words.
    ASSERT_EQ(outcome.words.size(), 13u);
    EXPECT_EQ(outcome.words[0], 1);
    EXPECT_EQ(outcome.words[1], 0x6B90); // 1/1.19 = 0x6B9022 * 2^-23
    // A 24-bit value fills the top of a word pair: 0x6B9022 shifted left by 8 is 0x6B902200, so
    // the second word ends in a zero byte.
    EXPECT_EQ(outcome.words[2], 0x2200);
    EXPECT_EQ(outcome.words[11], 0x04C2); // 311951 * 2^-18 = 1.1899986267089844, times 2^26
    EXPECT_EQ(outcome.words[12], 0x8F00);
    EXPECT_EQ(outcome.maxRespDb, 0.0);
    // With a peak of 0 dB the whole mode 1 ceiling is left for master gain; 18.0618 dB is a factor
    // of 8.
    EXPECT_DOUBLE_EQ(outcome.mGainDbMax, 18.0618);
    EXPECT_EQ(outcome.rescalingDb, 0.0);
}

TEST(PeqFilterDesignTest, WordsMatchTheFormulasBitForBitAtEveryRate)
{
    const struct {
        const char* name;
        std::vector<Band> bands;
        int mode;
        double masterGainDb;
        bool highRates = false; // also at 88200 and 96000 Hz
    } cases[] = {
        {"one boost", {peaking(1000, 6, 500)}, 1, 0, true},
        {"one cut, master gain", {peaking(250, -9.5, 80)}, 1, 2.5},
        {"five mixed bands",
         {peaking(100, 3.2, 50), peaking(400, -6, 200), peaking(1000, 0, 300), peaking(3000, 3.7, 1500),
          peaking(8000, -2, 4000)},
         1,
         -1},
        {"ten strong boosts (peak above 8)",
         {peaking(60, 12, 30), peaking(120, 10, 60), peaking(250, 12, 120), peaking(500, 8, 250),
          peaking(1000, 12, 500), peaking(2000, 6, 900), peaking(4000, 12, 2000), peaking(6000, 4, 3000),
          peaking(9000, 12, 4000), peaking(15000, 9, 5000)},
         1,
         3,
         true},
        {"sixteen bands", std::vector<Band>(16, peaking(1000, 1.5, 700)), 1, 0},
        {"pass bands among peaking bands",
         {pass(2, 80, 0.707), peaking(300, -4, 100), pass(1, 12000, 0.9), peaking(2500, 5, 1200)},
         1,
         0,
         true},
        {"rescale mode 0", {peaking(200, 9, 100), peaking(5000, -12, 2000)}, 0, 6},
        {"rescale mode 0, limited master gain", {peaking(700, 4, 300)}, 0, 20},
    };
    for (const auto& c : cases) {
        for (const double fs : kRates) {
            if (!c.highRates && fs > 48000) continue;
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(fs)));
            const Outcome outcome = run(fs, c.bands, c.mode, c.masterGainDb);
            const auto expected = peqreference::design(fs, c.bands, c.mode, c.masterGainDb);
            ASSERT_EQ(outcome.result, kDesignOk);
            EXPECT_EQ(outcome.words, expected.words);
            EXPECT_NEAR(outcome.maxRespDb, expected.maxRespDb, 1e-9);
            EXPECT_NEAR(outcome.mGainDbMax, expected.mGainDbMax, 1e-9);
            EXPECT_NEAR(outcome.rescalingDb, expected.rescalingDb, 1e-9);
        }
    }
}

TEST(PeqFilterDesignTest, LaterStagesScaleTheirLargestCoefficientToTheClampedOne)
{
    // Stage 1 divides its numerator by its own b0, so b0 becomes exactly 1.0, which the 24-bit
    // form cannot hold: it is stored as 8388607 * 2^-23.
    const Outcome outcome = run(48000, {peaking(1000, 6, 500), peaking(4000, 3, 1000)}, 1, 0);
    ASSERT_EQ(outcome.result, kDesignOk);
    // 8388607 is 0x7FFFFF, and shifted left by 8 it splits into 0x7FFF and 0xFF00. The second
    // section starts at word 11, after the count word and the first section's 10 words.
    EXPECT_EQ(outcome.words[11], 0x7FFF);
    EXPECT_EQ(outcome.words[12], 0xFF00);
}

TEST(PeqFilterDesignTest, CascadeRunsFromTheLargestGainDown)
{
    const struct {
        const char* name;
        std::vector<Band> bands;
        // order[i] is the index of the band expected in section i. Comparing gains as whole dB
        // would fail the first case, as 3.7 and 3.2 would both count as 3. In the last case the
        // gains are -3, 0, 2 and 0: band 2 leads, bands 1 and 3 tie and keep their order, band 0
        // comes last.
        std::vector<int> order;
    } cases[] = {
        {"3.7 dB before 3.2 dB", {peaking(1000, 3.2, 500), peaking(2000, 3.7, 500)}, {1, 0}},
        {"equal gains keep band order",
         {peaking(3000, 2, 500), peaking(1000, 2, 500), peaking(2000, 2, 500)},
         {0, 1, 2}},
        {"a pass band counts as 0 dB",
         {peaking(1000, -3, 500), pass(1, 9000, 0.7), peaking(2000, 2, 500), peaking(3000, 0, 500)},
         {2, 1, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(48000, c.bands, 1, 0);
        ASSERT_EQ(outcome.result, kDesignOk);
        for (std::size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(cascadeDenominator(outcome, static_cast<int>(i)),
                      denominatorWords(c.bands[static_cast<std::size_t>(c.order[i])], 48000))
                << "section " << i;
    }
}

TEST(PeqFilterDesignTest, RefusedDesignsSayWhyAndGiveNoWords)
{
    const double nan = std::nan("");
    const double infinity = HUGE_VAL;
    const struct {
        const char* name;
        double fs;
        std::vector<Band> bands;
        int mode;
        // An unstable band gives -10 minus its index, so the third band gives -12. Bands are
        // judged in order: an unstable band 0 gives -10 even when band 1 has an unsupported type.
        int result;
    } cases[] = {
        {"32000 Hz", 32000, {peaking(1000, 3, 100)}, 1, kRateNotSupported},
        {"band type 3", 48000, {peaking(1000, 3, 100), pass(3, 500, 1)}, 1, kBandTypeNotSupported},
        {"unstable third band", 48000, {peaking(1000, 3, 100), peaking(2000, 3, 100), peaking(30000, 3, 100)}, 1, -12},
        {"negative bandwidth", 44100, {peaking(1000, 3, -100)}, 1, -10},
        {"pass band with Q 0", 44100, {peaking(1000, 3, 100), pass(2, 100, 0)}, 1, -11},
        {"unstable band before a bad type", 48000, {peaking(30000, 3, 100), pass(3, 500, 1)}, 1, -10},
        {"no band", 48000, {}, 1, kParameterRefused},
        {"seventeen bands", 48000, std::vector<Band>(17, peaking(1000, 1, 100)), 1, kParameterRefused},
        {"frequency not a number", 48000, {peaking(nan, 3, 100)}, 1, kParameterRefused},
        {"infinite gain", 48000, {peaking(1000, infinity, 100)}, 1, kParameterRefused},
        {"gain beyond any curve", 48000, {peaking(1000, 200, 100)}, 1, kParameterRefused},
        {"infinite Q", 48000, {pass(1, 1000, infinity)}, 1, kParameterRefused},
        {"rescale mode 2", 48000, {peaking(1000, 3, 100)}, 2, kParameterRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(c.fs, c.bands, c.mode, 0);
        EXPECT_EQ(outcome.result, c.result);
        // The cases share slot 0, so these checks show that a refusal leaves no words from an
        // earlier design and that rescaling needs a valid one.
        EXPECT_EQ(change_rescale_cofe(0, 0), kParameterRefused);
        EXPECT_EQ(get_cofe_count(0), 0);
    }
    EXPECT_EQ(generate_cofe(9), kParameterRefused) << "empty slot";
    EXPECT_EQ(get_cofe_param(9), nullptr);
    // A valid design works in the slot after the refusals, so the NaN master gain below is refused
    // for its own sake and not for lack of a design.
    EXPECT_EQ(run(48000, {peaking(1000, 3, 100)}, 1, 0).result, kDesignOk);
    EXPECT_EQ(change_rescale_cofe(0, std::nan("")), kParameterRefused);
}

TEST(PeqFilterDesignTest, BuildingBlocksRefuseOtherRatesAndUnstablePoles)
{
    // Filled with 7 so that a write by one of the refused calls would show.
    std::vector<s_complex_> response(24000, s_complex_{7, 7});
    std::vector<double> magnitudes(24000, 7);
    EXPECT_EQ(calc_response(32000, 1, 0, 0, 0, 0, response.data()), -1);
    EXPECT_EQ(mult_resp(32000, response.data(), response.data(), response.data()), -1);
    EXPECT_EQ(calc_abs_response(32000, response.data(), magnitudes.data()), -1);
    EXPECT_EQ(response[0].re, 7);
    EXPECT_EQ(magnitudes[0], 7);

    const struct {
        // The poles are the roots of z^2 + a1*z + a2. For -2.1 and 1.0 they are about 1.37 and
        // 0.73, for 0.5 and -1.2 about 0.87 and -1.37: one pole outside the unit circle is enough
        // for -10.
        double a1, a2;
        int result;
    } poles[] = {
        {0, 0.81, 0},                     // complex pair, magnitude 0.9
        {0, 1.0, 0},                      // on the unit circle: passes
        {0, 1.0001, -10}, {-1.5, 0.5, 0}, // real poles 1.0 and 0.5
        {-2.1, 1.0, -10}, {0.5, -1.2, -10},
    };
    for (const auto& p : poles) {
        const double coef[5] = {1, 0, 0, p.a1, p.a2};
        EXPECT_EQ(check_stable(coef), p.result) << p.a1 << " " << p.a2;
    }
}

TEST(PeqFilterDesignTest, RescaleRulesLimitTheMasterGain)
{
    // Two +12 dB bands at one frequency peak near 24 dB (M above 8): no boost is allowed and the
    // cascade is brought down to 18.0618 dB.
    const std::vector<Band> loud = {peaking(1000, 12, 200), peaking(1000, 12, 200)};
    const Outcome boosted = run(48000, loud, 1, 3);
    const Outcome flat = run(48000, loud, 1, 0);
    EXPECT_NEAR(boosted.maxRespDb, 24.0, 0.01);
    EXPECT_EQ(boosted.mGainDbMax, 0.0);
    // This is the allowed gain of 0 less the excess over the ceiling: 24 - 18.0618, so about -5.94
    // dB. The requested 3 dB plays no part.
    EXPECT_DOUBLE_EQ(boosted.rescalingDb, 0.0 - (boosted.maxRespDb - 18.0618));
    EXPECT_EQ(boosted.words, flat.words);
    EXPECT_NE(run(48000, loud, 1, -3).words, flat.words);

    // One +6 dB band: a +15 dB master gain is cut to 18.0618 dB minus the peak.
    const Outcome limited = run(48000, {peaking(1000, 6, 200)}, 1, 15);
    EXPECT_NEAR(limited.maxRespDb, 6.0, 0.01);
    // About 18.06 - 6 = 12.06 dB remain and replace the requested 15 dB. Asking for exactly that
    // limit must then give the same words.
    EXPECT_DOUBLE_EQ(limited.mGainDbMax, 18.0618 - limited.maxRespDb);
    EXPECT_DOUBLE_EQ(limited.rescalingDb, limited.mGainDbMax);
    EXPECT_EQ(limited.words, run(48000, {peaking(1000, 6, 200)}, 1, limited.mGainDbMax).words);

    // Mode 0: +20 dB is cut to 12.0412 dB.
    const Outcome modeZero = run(48000, {peaking(1000, 6, 200)}, 0, 20);
    EXPECT_DOUBLE_EQ(modeZero.mGainDbMax, 12.0412);
    // Mode 0 brings the peak to 0 dB before adding the gain, so the figure is the limited gain
    // minus the peak, about 12.04 - 6 = 6.04 dB.
    EXPECT_DOUBLE_EQ(modeZero.rescalingDb, 12.0412 - modeZero.maxRespDb);
    EXPECT_EQ(modeZero.words, run(48000, {peaking(1000, 6, 200)}, 0, 12.0412).words);
}

TEST(PeqFilterDesignTest, DisplayResponseFollowsTheCurveAndTheRescaleRule)
{
    const struct {
        int mode;
        double masterGainDb;
        // Expected level at the band's centre; at100 lies far from it, where the curve is near 0
        // dB. In mode 0 with master gain 2 they are 6 - 6 + 2 = 2 and 0 - 6 + 2 = -4.
        double at1000;
        double at100;
    } cases[] = {
        {1, 0, 6, 0},  // mode 1 keeps the curve's own level
        {1, 3, 9, 3},  // and adds the master gain
        {0, 0, 0, -6}, // mode 0 brings the peak to 0 dB
        {0, 2, 2, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", master " << c.masterGainDb);
        // Held until the levels are read, because another thread's design would make this slot's
        // responses stale.
        auto lock = lockDesign();
        ASSERT_EQ(run(44100, {peaking(1000, 6, 200)}, c.mode, c.masterGainDb).result, kDesignOk);
        ASSERT_EQ(generate_freq_resp(0), kDisplayPoints);
        const double* freq = get_resp_freq(0);
        const double* level = get_resp_y(0);
        // Points are 1 Hz apart up to point 500, then 2 Hz apart up to point 1000, and wider
        // above. Point 750 is thus 500 + 250 * 2 = 1000 Hz, the centre of the band.
        const struct {
            int point;
            double hz;
        } points[] = {{0, 0},      {100, 100},   {499, 499},   {500, 500},   {750, 1000},
                      {999, 1498}, {1000, 1500}, {1999, 4996}, {2000, 5000}, {4095, 22041}};
        for (const auto& p : points) EXPECT_EQ(freq[p.point], p.hz) << "point " << p.point;
        EXPECT_NEAR(level[750], c.at1000, 0.01);
        EXPECT_NEAR(level[100], c.at100, 0.05);
    }
    // The shared responses belong to the last design: another slot's design makes slot 0's stale.
    run(48000, {peaking(1000, 6, 200)}, 1, 0, 0);
    run(48000, {peaking(2000, 6, 200)}, 1, 0, 1);
    EXPECT_EQ(generate_freq_resp(0), 0);
    EXPECT_EQ(generate_freq_resp(1), kDisplayPoints);
    destroy(1);
    EXPECT_EQ(generate_freq_resp(1), 0);
    EXPECT_EQ(get_resp_y(1), nullptr);
}

TEST(PeqFilterDesignTest, DiagnosticFilesGoToAPrivateFolder)
{
    const std::filesystem::path scratch = std::filesystem::path(std::getenv("HOME")) / "tmp";
    std::filesystem::create_directories(scratch);
    // Has to be set before the design runs, since the files are expected in a folder directly
    // under TMPDIR.
    setenv("TMPDIR", scratch.c_str(), 1);
    {
        auto lock = lockDesign();
        // Slot 3 appears in the file name coef_for_DSP_3.txt, and the last argument turns the
        // files on. The flat band makes their numbers known from the hand-worked words.
        ASSERT_EQ(run(48000, {peaking(1000, 0, 100)}, 1, 0, 3, 1).result, kDesignOk);
        ASSERT_EQ(generate_freq_resp(3), kDisplayPoints);
    }
    const std::filesystem::path folder = diagnosticFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.parent_path(), scratch);
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A file that cannot be opened reads as an empty string, so the checks below fail instead of
    // stopping the test.
    auto read = [&](const char* name) {
        std::ifstream file(folder / name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    EXPECT_EQ(read("setting.txt").rfind("Sample rate :48000\nTotal band :1\nMagnitude gain :1.000000\n", 0), 0u);
    EXPECT_NE(read("setting.txt").find("Fix-point output gain :0x0004C28F\n"), std::string::npos);
    EXPECT_NE(read("setting.txt").find("M_Gain_dB:00.0000000000\n"), std::string::npos);
    // The file shows the quantised 0x6B9022 * 2^-23 and not 1/1.19 itself, which differs from the
    // seventh decimal on.
    EXPECT_EQ(read("coef.txt").find("Float precision coefficient:\n00.84033608436584472656250000 "), 0u);
    EXPECT_NE(read("coef.txt").find("\n\n\n\n\nHex precision coefficient:\n0x6B902200 "), std::string::npos);
    const std::string dsp = read("coef_for_DSP_3.txt");
    EXPECT_EQ(dsp.find("sampling rate 48000.000000 : \nFix-point precision coefficient for DSP:\n0x0001 (000001)\n"
                       "0x6B90 (027536)\n"),
              0u);
    EXPECT_NE(dsp.find("\r\nCOFE of print big-endian ( high low ) \r\n0001 6B90 2200 "), std::string::npos);
    EXPECT_NE(dsp.find("\r\nCOFE of print little-endian (low high) \r\n0100 906B 0022 "), std::string::npos);
    EXPECT_NE(dsp.find("band pass, freq=1000.000000 , gain=0.000000 , bw=100.000000 \r\n"), std::string::npos);
    const std::string resp = read("resp.txt");
    EXPECT_EQ(resp.substr(0, 5), "0000 ");
    EXPECT_EQ(std::count(resp.begin(), resp.end(), '\n'), kDisplayPoints);
}

TEST(PeqFilterDesignTest, WholeDesignsOnTwoThreadsDoNotMix)
{
    const std::vector<Band> first = {peaking(100, 3.2, 50), peaking(3000, 3.7, 1500)};
    const std::vector<Band> second = {peaking(400, -6, 200), pass(1, 9000, 0.7), peaking(8000, 5, 2000)};
    const auto expectedFirst = peqreference::design(44100, first, 1, 0).words;
    const auto expectedSecond = peqreference::design(48000, second, 1, 0).words;
    std::vector<std::uint16_t> gotFirst;
    std::vector<std::uint16_t> gotSecond;
    // Both threads use slot 0 with different rates and bands, so without the lock in run() one
    // design could pick up the other's settings.
    std::thread other([&] {
        for (int i = 0; i < 3; ++i) gotSecond = run(48000, second, 1, 0, 0).words;
    });
    for (int i = 0; i < 3; ++i) gotFirst = run(44100, first, 1, 0, 0).words;
    // gotSecond is written by the other thread and may be read only after the join.
    other.join();
    EXPECT_EQ(gotFirst, expectedFirst);
    EXPECT_EQ(gotSecond, expectedSecond);
}
