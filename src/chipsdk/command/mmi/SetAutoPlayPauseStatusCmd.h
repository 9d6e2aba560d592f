#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Switches automatic play and pause on or off (module 2).
class SetAutoPlayPauseStatusCmd : public ModuleByteWritePacket {
public:
    static constexpr std::uint16_t kModule = 2;

    SetAutoPlayPauseStatusCmd(int handle, unsigned char status);
    ~SetAutoPlayPauseStatusCmd() override;
};

} // namespace chipsdk
