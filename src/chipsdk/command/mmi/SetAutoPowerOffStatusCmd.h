#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Writes the automatic power-off setting (module 1): an enable byte (1 for an interval above 0,
// else 0), a spare byte 0, then the interval's low 16 bits, least significant first. A zero or
// negative interval switches the function off and still sends its low bits.
class SetAutoPowerOffStatusCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 1;

    SetAutoPowerOffStatusCmd(int handle, int interval);
    ~SetAutoPowerOffStatusCmd() override;

    std::int32_t mInterval = 0;

protected:
    std::vector<std::uint8_t> valueBytes() const override;
};

} // namespace chipsdk
