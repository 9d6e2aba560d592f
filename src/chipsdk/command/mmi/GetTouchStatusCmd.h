#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads whether touch control is on (module 0); the result is the on/off byte.
class GetTouchStatusCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 0;

    explicit GetTouchStatusCmd(int handle);
    ~GetTouchStatusCmd() override;
};

} // namespace chipsdk
