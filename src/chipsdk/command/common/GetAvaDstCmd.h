#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks which relay destinations the device can reach (RCP id 0x0D00). The answer lists two-byte
// entries (destination type, destination id) from byte 6 to its end, possibly none; the result is
// that list as it came. An entry of type 5 is the wireless partner.
class GetAvaDstCmd : public BaseFotaRcpPacket {
public:
    explicit GetAvaDstCmd(int handle);
    ~GetAvaDstCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
