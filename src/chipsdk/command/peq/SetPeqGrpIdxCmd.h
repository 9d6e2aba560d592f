#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Makes mGroupIndex the running EQ index of the module (its low 8 bits are sent). Once the module
// is echoed the store's running EQ index becomes mGroupIndex.
class SetPeqGrpIdxCmd : public BaseRcpPacket {
public:
    explicit SetPeqGrpIdxCmd(int handle);
    ~SetPeqGrpIdxCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    int mGroupIndex = 0;
    std::uint16_t mModuleId = 0;
};

} // namespace chipsdk
