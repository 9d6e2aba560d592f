#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads whether sidetone is on (module 7); the result is the on/off byte.
class GetSidetoneStateCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 7;

    explicit GetSidetoneStateCmd(int handle);
    ~GetSidetoneStateCmd() override;
};

} // namespace chipsdk
