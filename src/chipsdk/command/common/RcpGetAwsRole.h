#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks for the role byte the device reports (RCP id 0x0CC4; 0x40 and 0x20 tell the dongle which
// recipient byte reaches the headset). The answer carries no status; the result is byte 7.
class RcpGetAwsRole : public BaseRcpPacket {
public:
    explicit RcpGetAwsRole(int handle);
    ~RcpGetAwsRole() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
