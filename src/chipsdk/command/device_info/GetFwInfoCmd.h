#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

// Reads the firmware information record (NV key 0xF500 on the older chip families, 0x1003 on the
// newer ones, chosen once when the packet is made); the result is the record's data.
class GetFwInfoCmd : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kOlderNvKey = 0xF500;
    static constexpr std::uint16_t kNewerNvKey = 0x1003;

    explicit GetFwInfoCmd(int handle);
    ~GetFwInfoCmd() override;
};

} // namespace chipsdk
