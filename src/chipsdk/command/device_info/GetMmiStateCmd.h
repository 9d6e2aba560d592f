#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads the earbuds' MMI state (RCP id 0x2C80). The state stands where other answers carry their
// status, so the status is not checked; the result is that byte.
class GetMmiStateCmd : public BaseRcpPacket {
public:
    explicit GetMmiStateCmd(int handle);
    ~GetMmiStateCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
