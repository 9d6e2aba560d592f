#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace chipsdk {

// The extended PEQ user-interface record: which setting a stored equaliser is and how it was made.
// NV form, 18 bytes, signed little-endian: 0 category id (4), 4 payload id (4), 8 sample rate (4),
// 12 band count (2), 14 master gain in hundredths of a dB (4). Every field is -1 in a new record.
//
// Threads: a value; no shared state.
class PeqUiExtDataStru {
public:
    static constexpr std::size_t kLength = 18;

    // Reads the NV form from the first 18 bytes; nothing when fewer are present.
    static std::optional<PeqUiExtDataStru> fromRaw(const std::vector<unsigned char>& raw);

    int getCategoryID() const { return mCategoryId; }
    void setCategoryID(int categoryId) { mCategoryId = categoryId; }
    int getPayloadID() const { return mPayloadId; }
    void setPayloadID(int payloadId) { mPayloadId = payloadId; }
    int getSampleRate() const { return mSampleRate; }
    void setSampleRate(int sampleRate) { mSampleRate = sampleRate; }
    int getBandCount() const { return mBandCount; }
    void setBandCount(std::int16_t bandCount) { mBandCount = bandCount; }
    // Stored in hundredths of a dB, truncated toward zero: 2.999 is kept as 2.99.
    void setMasterGain(double masterGainDb);
    double getMasterGain() const { return mMasterGain / 100.0; }
    std::vector<unsigned char> getRaw() const;

private:
    std::int32_t mCategoryId = -1;
    std::int32_t mPayloadId = -1;
    std::int32_t mSampleRate = -1;
    std::int16_t mBandCount = -1;
    std::int32_t mMasterGain = -1;
};

} // namespace chipsdk
