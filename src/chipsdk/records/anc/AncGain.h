#pragma once

#include <cstdint>

namespace chipsdk {

// The chip keeps a noise-control or pass-through gain as a signed 16-bit number of hundredths. A
// gain goes to the chip as gain × 100 truncated toward zero, keeping the low 16 bits, both when it
// is set live and when it is saved in the NV record, so that a saved setting comes back as it was
// heard (2.7 is 270 in both places).
class AncGain {
public:
    // Not a number or an infinite gain gives 0.
    static std::int16_t toChipValue(double gain);
};

} // namespace chipsdk
