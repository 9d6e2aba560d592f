#pragma once

#include "chipsdk/command/device_info/RoleQueryPacket.h"

namespace chipsdk {

// Reads one earbud's battery byte (RCP id 0x0CD6); the result is byte 8 of the answer.
class GetBatteryInfoCmd : public RoleQueryPacket {
public:
    GetBatteryInfoCmd(int handle, unsigned char role);
    ~GetBatteryInfoCmd() override;

protected:
    std::optional<std::vector<std::uint8_t>> valueOf(const RcpResponseReader& pure) const override;
};

} // namespace chipsdk
