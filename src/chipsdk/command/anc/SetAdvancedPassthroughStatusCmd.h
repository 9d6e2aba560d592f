#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Switches advanced pass-through on or off (module 8).
class SetAdvancedPassthroughStatusCmd : public ModuleByteWritePacket {
public:
    static constexpr std::uint16_t kModule = 8;

    SetAdvancedPassthroughStatusCmd(int handle, unsigned char status);
    ~SetAdvancedPassthroughStatusCmd() override;
};

} // namespace chipsdk
