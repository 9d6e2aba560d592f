#pragma once

#include "chipsdk/peq/PeqBandInfo.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// The PEQ user-interface record of one stored equaliser. NV form: byte 0 the leading byte, bytes
// 1-4 the header, then one 18-byte band entry after the other (5 + 18 n bytes). The master gain
// travels with the record but is not part of the NV form.
//
// Threads: a value; no shared state.
class PeqUiDataStru {
public:
    static constexpr std::size_t kHeaderLength = 4;
    static constexpr std::size_t kBandsOffset = 1 + kHeaderLength;

    PeqUiDataStru() = default;
    explicit PeqUiDataStru(const std::vector<PeqBandInfo>& bands) : mBandList(bands) {}
    // Parses the NV form. Bands are read while a whole entry lies inside the data: a trailing
    // part shorter than an entry is not a band. Data without a whole header keeps the header empty.
    explicit PeqUiDataStru(const std::vector<unsigned char>& raw);

    double getMasterGain() const { return mMasterGain; }
    void setMasterGain(double masterGain) { mMasterGain = masterGain; }
    std::vector<PeqBandInfo> getPeqBandInfoList() const { return mBandList; }
    // The NV form. A header that does not hold exactly 4 bytes becomes four zero bytes first, in
    // the record itself.
    std::vector<unsigned char> getRaw();

private:
    double mMasterGain = -1.0;
    std::uint8_t mLeadingByte = 1;
    std::vector<unsigned char> mHeader;
    std::vector<PeqBandInfo> mBandList;
};

} // namespace chipsdk
