#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads whether advanced pass-through is on (module 8); the result is the status byte.
class GetAdvancedPassthroughStatusCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 8;

    explicit GetAdvancedPassthroughStatusCmd(int handle);
    ~GetAdvancedPassthroughStatusCmd() override;
};

} // namespace chipsdk
