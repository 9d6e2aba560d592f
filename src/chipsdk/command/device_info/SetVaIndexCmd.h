#pragma once

#include "chipsdk/command/NvKeyWritePacket.h"

namespace chipsdk {

// Writes the voice-assistant index (NV key 0xF2EA, one byte).
class SetVaIndexCmd : public NvKeyWritePacket {
public:
    static constexpr std::uint16_t kNvKey = 0xF2EA;

    SetVaIndexCmd(int handle, unsigned char index);
    ~SetVaIndexCmd() override;

    std::uint8_t mVaIndex = 0;

protected:
    std::vector<std::uint8_t> nvData() override { return {mVaIndex}; }
};

} // namespace chipsdk
