#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace chipsdk {

// A handle's environment-detection readings: the level, the stationary noise of each side and
// the feed-forward and feedback gains. A plain value.
class MarloEdInfo {
public:
    // Length of the information block the device sends.
    static constexpr std::size_t kInformationBlockLength = 9;

    int getLevel() const { return mLevel; }
    void setLevel(int level) { mLevel = level; }
    int getLeftStationaryNoise() const { return mLeftStationaryNoise; }
    void setLeftStationaryNoise(int noise) { mLeftStationaryNoise = noise; }
    int getRightStationaryNoise() const { return mRightStationaryNoise; }
    void setRightStationaryNoise(int noise) { mRightStationaryNoise = noise; }
    double getFFGain() const { return mFFGain; }
    void setFFGain(double gain) { mFFGain = gain; }
    double getFBGain() const { return mFBGain; }
    void setFBGain(double gain) { mFBGain = gain; }

    // Decodes the device's information block, little-endian:
    //   feed-forward gain × 100 (2, unsigned), feedback gain × 100 (2, unsigned), level (1),
    //   stationary noise of the first side (2, signed), of the second side (2, signed).
    // The first side is the left one unless `swapSides`. Nothing when the block is short.
    static std::optional<MarloEdInfo> decodeInformationBlock(const std::vector<std::uint8_t>& block, bool swapSides);

    std::int32_t mLevel = 0;
    std::int32_t mLeftStationaryNoise = 0;
    std::int32_t mRightStationaryNoise = 0;
    double mFFGain = 0.0;
    double mFBGain = 0.0;
};

} // namespace chipsdk
