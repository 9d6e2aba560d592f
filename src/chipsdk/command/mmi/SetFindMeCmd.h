#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Starts or stops the find-my-earbuds signal (RCP id 0x2C01): two on/off flags and a channel
// code, one byte each. The frame checks alone accept the answer; no result.
class SetFindMeCmd : public BaseRcpPacket {
public:
    SetFindMeCmd(int handle, unsigned char flag1, unsigned char flag2, unsigned char channel);
    ~SetFindMeCmd() override;

    std::vector<std::uint8_t> genRcpPacket();

    std::uint8_t mFlag1 = 0;
    std::uint8_t mFlag2 = 0;
    std::uint8_t mChannel = 0;
};

} // namespace chipsdk
