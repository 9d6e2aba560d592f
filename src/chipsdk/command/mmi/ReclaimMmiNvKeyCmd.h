#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Makes room in the MMI NV area before a record of the announced size is saved (RCP id 0x0A03;
// the low 16 bits of the size are sent). The answer is accepted whatever its status byte; no result.
class ReclaimMmiNvKeyCmd : public BaseRcpPacket {
public:
    ReclaimMmiNvKeyCmd(int handle, unsigned int size);
    ~ReclaimMmiNvKeyCmd() override;

    std::vector<std::uint8_t> genRcpPacket();

    std::uint32_t mReclaimSize = 0;
};

} // namespace chipsdk
