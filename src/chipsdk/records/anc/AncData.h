#pragma once

#include "chipsdk/records/anc/MarloAncSettings.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Holds one handle's noise-control settings and builds the NV record saved to the chip from them.
//
// Threads: none of its own; see AncDataMap.
class AncData {
public:
    // Length of the noise-control NV record the SDK writes back.
    static constexpr std::size_t kWriteBackLength = 10;

    void setAncSetting(const MarloAncSettings& settings) { mSettings = settings; }
    MarloAncSettings getAncSetting() const { return mSettings; }

    // The noise-control NV record, little-endian:
    //   on/off (filter code not 0), filter code's low byte, ANC gain (2), pass-through gain (2), mode (4)
    // with each gain as AncGain::toChipValue makes it.
    std::vector<std::uint8_t> generateWriteBackAncData() const;

private:
    MarloAncSettings mSettings;
};

} // namespace chipsdk
