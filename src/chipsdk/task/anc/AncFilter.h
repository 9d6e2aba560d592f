#pragma once

#include <cstdint>

namespace chipsdk {

// The SDK's noise-control filter numbers and the device's filter codes, one to one: 0 off, 1 to 3 and 7 noise
// cancelling (codes 1, 2, 3 and 4), 4 to 6 pass-through (codes 9, 10 and 11). A number above 7 has code 0; a code
// without a number has number 0.
class AncFilter {
public:
    static uint8_t deviceCode(unsigned int filter);
    static unsigned int filterOf(uint8_t deviceCode);
    // Whether the filter's gain is the pass-through gain (4 to 6) rather than the noise-cancelling one.
    static bool usesPassthroughGain(unsigned int filter) { return filter >= 4 && filter <= 6; }
};

} // namespace chipsdk
