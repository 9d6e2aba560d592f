#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads whether automatic play and pause is on (module 2); the result is the on/off byte.
class GetAutoPlayPauseStatusCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 2;

    explicit GetAutoPlayPauseStatusCmd(int handle);
    ~GetAutoPlayPauseStatusCmd() override;
};

} // namespace chipsdk
