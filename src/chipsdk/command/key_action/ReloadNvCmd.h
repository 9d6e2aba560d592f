#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Makes the device reload one NV key after it was written (RCP id 0x0A09); the task sets the key
// (mNvKeyId) before it builds the frame. The frame checks alone accept the answer; no result.
class ReloadNvCmd : public BaseRcpPacket {
public:
    explicit ReloadNvCmd(int handle);
    ~ReloadNvCmd() override;

    std::vector<std::uint8_t> genRcpPacket();

    std::uint16_t mNvKeyId = 0;
};

} // namespace chipsdk
