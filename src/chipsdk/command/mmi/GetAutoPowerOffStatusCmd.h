#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads the automatic power-off setting (module 1); the result is its interval, two bytes,
// least significant first (bytes 11-12 of the answer, behind the enable byte and a spare byte).
class GetAutoPowerOffStatusCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 1;

    explicit GetAutoPowerOffStatusCmd(int handle);
    ~GetAutoPowerOffStatusCmd() override;
};

} // namespace chipsdk
