#include "chipsdk/peq/PeqBandInfo.h"

#include "chipsdk/peq/PeqNumbers.h"

namespace chipsdk {

namespace {

std::vector<unsigned char> hundredthsBytes(float value)
{
    std::vector<unsigned char> bytes;
    appendLe32(bytes, hundredthsOf(value));
    return bytes;
}

float valueOf(const std::vector<unsigned char>& bytes)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return static_cast<float>(static_cast<std::int32_t>(bits)) / 100.0f;
}

} // namespace

PeqBandInfo::PeqBandInfo(float freq, float bandwidth, float gain, unsigned char enable)
    : mEnable(enable), mFreq(freq), mGain(gain), mBw(bandwidth), mQ(bandwidth == 0.0f ? 0.0f : freq / bandwidth)
{
    mFreqBytes = hundredthsBytes(mFreq);
    mGainBytes = hundredthsBytes(mGain);
    mBwBytes = hundredthsBytes(mBw);
    mQBytes = hundredthsBytes(mQ);
}

PeqBandInfo::PeqBandInfo(const std::vector<unsigned char>& entry)
{
    std::vector<unsigned char> whole(kEntryLength, 0);
    for (std::size_t i = 0; i < kEntryLength && i < entry.size(); ++i) whole[i] = entry[i];
    mEnable = whole[0];
    mBandType = whole[1];
    mFreqBytes.assign(whole.begin() + 2, whole.begin() + 6);
    mGainBytes.assign(whole.begin() + 6, whole.begin() + 10);
    mBwBytes.assign(whole.begin() + 10, whole.begin() + 14);
    mQBytes.assign(whole.begin() + 14, whole.begin() + 18);
    mFreq = valueOf(mFreqBytes);
    mGain = valueOf(mGainBytes);
    mBw = valueOf(mBwBytes);
    mQ = valueOf(mQBytes);
}

std::vector<unsigned char> PeqBandInfo::getRaw() const
{
    std::vector<unsigned char> raw{mEnable, mBandType};
    for (const auto* field : {&mFreqBytes, &mGainBytes, &mBwBytes, &mQBytes})
        raw.insert(raw.end(), field->begin(), field->end());
    return raw;
}

} // namespace chipsdk
