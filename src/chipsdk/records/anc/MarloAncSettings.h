#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace chipsdk {

// A handle's noise-control settings: the filter as the SDK's interface numbers it (0 off; 1, 2, 3
// and 7 noise cancelling; 4, 5 and 6 pass-through), the chip's filter code, the ANC mode, both
// gains and the NV record last read from the chip. A plain value: copies share nothing.
class MarloAncSettings {
public:
    std::uint32_t getFilter() const { return mFilter; }
    void setFilter(unsigned int filter) { mFilter = filter; }
    double getGain() const { return mGain; }
    void setGain(double gain) { mGain = gain; }
    std::uint32_t getAncMode() const { return mAncMode; }
    void setAncMode(unsigned int mode) { mAncMode = mode; }
    double getAncGain() const { return mAncGain; }
    void setAncGain(double gain) { mAncGain = gain; }
    double getPassthruGain() const { return mPassthruGain; }
    void setPassthruGain(double gain) { mPassthruGain = gain; }
    std::uint32_t getAncPassthruFilter() const { return mAncPassthruFilter; }
    void setAncPassthruFilter(unsigned int filterCode) { mAncPassthruFilter = filterCode; }
    const std::vector<std::uint8_t>& getAncData() const { return mAncData; }
    void setAncData(std::vector<std::uint8_t> record) { mAncData = std::move(record); }

    // The gain that belongs to an interface filter number: the noise-cancelling gain for 1, 2, 3
    // and 7, the pass-through gain for 4, 5 and 6, 0.0 for any other (off included).
    double queryGain(unsigned int filter) const;

    std::uint32_t mFilter = 0;
    double mGain = 0.0;
    std::uint32_t mAncMode = 0;
    double mAncGain = 0.0;
    double mPassthruGain = 0.0;
    std::uint32_t mAncPassthruFilter = 0;
    std::vector<std::uint8_t> mAncData;
};

} // namespace chipsdk
