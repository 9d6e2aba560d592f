#pragma once

#include "chipsdk/command/ModulePacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks which EQ index runs on the module (status query 0x0901). Answer (stripped): 6-7 module
// echo, 8 status, 9 the EQ index, which becomes the store's running EQ index and the one result.
class GetPeqGrpIdxCmd : public ModulePacket {
public:
    explicit GetPeqGrpIdxCmd(int handle);
    ~GetPeqGrpIdxCmd() override;

    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
