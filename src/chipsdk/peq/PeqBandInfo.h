#pragma once

#include <cstdint>
#include <vector>

namespace chipsdk {

// One equaliser band as the chip's PEQ user-interface record keeps it in NV, both as the 18-byte
// entry and as floats (each constructor fills both):
//
//   0 enabled flag (1: in use)   1 band type   2 frequency x100   6 gain x100   10 bandwidth x100
//   14 Q x100   (the four values signed 32-bit, little-endian)
//
// Threads: a value; no shared state.
class PeqBandInfo {
public:
    static constexpr std::size_t kEntryLength = 18;
    // The band type of every band built from values.
    static constexpr std::uint8_t kBuiltBandType = 2;

    // Arguments in this order: frequency (Hz), bandwidth (Hz), gain (dB), enabled flag. Q is
    // frequency / bandwidth, 0 when the bandwidth is 0.
    PeqBandInfo(float freq, float bandwidth, float gain, unsigned char enable);
    // Reads a band entry; bytes missing from a short entry count as 0.
    explicit PeqBandInfo(const std::vector<unsigned char>& entry);

    bool isEnable() const { return mEnable == 1; }
    float getFreq() const { return mFreq; }
    float getGain() const { return mGain; }
    float getBw() const { return mBw; }
    float getQ() const { return mQ; }
    int getBandType() const { return mBandType; }
    // The 18-byte entry.
    std::vector<unsigned char> getRaw() const;

private:
    std::uint8_t mEnable = 0;
    std::uint8_t mBandType = kBuiltBandType;
    std::vector<unsigned char> mFreqBytes;
    std::vector<unsigned char> mGainBytes;
    std::vector<unsigned char> mBwBytes;
    std::vector<unsigned char> mQBytes;
    float mFreq = 0;
    float mGain = 0;
    float mBw = 0;
    float mQ = 0;
};

} // namespace chipsdk
