#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks for the update state of the microcontroller attached to the chip (RCP id 0x1103, payload
// 00 00). The state stands at the status position, and both 0 and 1 are valid states: an answer
// that passes the recipient, length, type and id checks and carries 0 or 1 there is accepted with
// a passed status and that byte as its result; any other state is refused (ERROR_STATUS).
class RcpMcuUpdateState : public BaseFotaRcpPacket {
public:
    explicit RcpMcuUpdateState(int handle);
    ~RcpMcuUpdateState() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
