#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Switches touch control on or off (module 0).
class SetTouchStatusCmd : public ModuleByteWritePacket {
public:
    static constexpr std::uint16_t kModule = 0;

    SetTouchStatusCmd(int handle, unsigned char status);
    ~SetTouchStatusCmd() override;
};

} // namespace chipsdk
