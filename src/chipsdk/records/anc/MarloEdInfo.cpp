#include "chipsdk/records/anc/MarloEdInfo.h"

namespace chipsdk {

namespace {

std::uint16_t u16At(const std::vector<std::uint8_t>& bytes, std::size_t position)
{
    return static_cast<std::uint16_t>(bytes[position] | (bytes[position + 1] << 8));
}

} // namespace

std::optional<MarloEdInfo> MarloEdInfo::decodeInformationBlock(const std::vector<std::uint8_t>& block, bool swapSides)
{
    if (block.size() < kInformationBlockLength) return std::nullopt;
    MarloEdInfo info;
    info.mFFGain = u16At(block, 0) / 100.0;
    info.mFBGain = u16At(block, 2) / 100.0;
    info.mLevel = block[4];
    const auto first = static_cast<std::int16_t>(u16At(block, 5));
    const auto second = static_cast<std::int16_t>(u16At(block, 7));
    info.mLeftStationaryNoise = swapSides ? second : first;
    info.mRightStationaryNoise = swapSides ? first : second;
    return info;
}

} // namespace chipsdk
