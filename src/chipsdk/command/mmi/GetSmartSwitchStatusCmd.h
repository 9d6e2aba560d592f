#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads the smart-switch setting through the status query (item 6); the result is its byte.
class GetSmartSwitchStatusCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kStatusItem = 6;

    explicit GetSmartSwitchStatusCmd(int handle);
    ~GetSmartSwitchStatusCmd() override;
};

} // namespace chipsdk
