#pragma once

#include <cstdint>

namespace chipsdk {

// The flat interface's equaliser record, passed by value: up to 10 bands, of which the first
// `bandCount` are in use.
struct EqPayload {
    static constexpr int kBandSlots = 10;

    struct Band {
        std::int32_t bandType = 0;
        double gain = 0;
        double frequency = 0;
        double q = 0;
    };

    std::int32_t index = 0;
    std::int32_t bandCount = 0;
    std::int32_t sampleRate = 0;
    double calibration = 0;
    double leftGain = 0;
    double rightGain = 0;
    Band bands[kBandSlots] = {};
};

} // namespace chipsdk
