#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

// Reads the voice-assistant index (NV key 0xF2EA, one byte).
class GetVaIndexCmd : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kNvKey = 0xF2EA;

    explicit GetVaIndexCmd(int handle);
    ~GetVaIndexCmd() override;
};

} // namespace chipsdk
