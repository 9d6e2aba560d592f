#pragma once

#include "chipsdk/command/device_info/RoleQueryPacket.h"

namespace chipsdk {

// Reads one earbud's firmware version text (RCP id 0x1C07): byte 8 of the answer gives the text's
// length m, the text follows. The result holds the m bytes, none when m is 0.
class GetFwVersionCmd : public RoleQueryPacket {
public:
    GetFwVersionCmd(int handle, unsigned char role);
    ~GetFwVersionCmd() override;

protected:
    std::optional<std::vector<std::uint8_t>> valueOf(const RcpResponseReader& pure) const override;
};

} // namespace chipsdk
