#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Switches sidetone on or off (module 7).
class SetSidetoneStateCmd : public ModuleByteWritePacket {
public:
    static constexpr std::uint16_t kModule = 7;

    SetSidetoneStateCmd(int handle, unsigned char status);
    ~SetSidetoneStateCmd() override;
};

} // namespace chipsdk
