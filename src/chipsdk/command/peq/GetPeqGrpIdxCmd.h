#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks which EQ index runs on the module. Answer (stripped): 6-7 module echo, 8 status, 9 the EQ
// index, which becomes the store's running EQ index and the one result.
class GetPeqGrpIdxCmd : public BaseRcpPacket {
public:
    explicit GetPeqGrpIdxCmd(int handle);
    ~GetPeqGrpIdxCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint16_t mModuleId = 0;
};

} // namespace chipsdk
