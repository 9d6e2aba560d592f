#pragma once

#include <cstdint>

namespace chipsdk {

// The flat interface's equaliser record, passed by value: up to 10 bands, of which the first
// `band_count` are in use. `index` -1 says the record carries no bands (select a stored equaliser).
struct EqPayload {
    static constexpr int kBandSlots = 10;

    struct Band {
        std::int32_t band_type = 0;
        double gain_value = 0;
        double frequency = 0;
        double q_value = 0;
    };

    std::int32_t index = 0;
    std::int32_t band_count = 0;
    std::int32_t sample_rate = 0;
    double calibration = 0;
    double left_gain = 0;
    double right_gain = 0;
    Band bands[kBandSlots] = {};
};

} // namespace chipsdk
