#pragma once

#include "chipsdk/command/ModulePacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Makes mGroupIndex the running EQ index of the module (0x0900; its low 8 bits are sent). The
// answer is laid out as the status query's: module echo, then status. Once the module is echoed
// the store's running EQ index becomes mGroupIndex.
class SetPeqGrpIdxCmd : public ModulePacket {
public:
    explicit SetPeqGrpIdxCmd(int handle);
    ~SetPeqGrpIdxCmd() override;

    bool respParser(std::vector<std::uint8_t>& response) override;

    int mGroupIndex = 0;

protected:
    std::vector<std::uint8_t> valueBytes() const override { return {static_cast<std::uint8_t>(mGroupIndex & 0xFF)}; }

private:
    static Shape setGroupShape();
};

} // namespace chipsdk
