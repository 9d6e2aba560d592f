#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

// Reads the record whose first data byte tells which kind of device is attached: the
// Bluetooth-address record, NV key 0xF2B0 on the older chip families and 0x183D on the newer
// ones, chosen once when the packet is made. The result is the record's data.
class GetDeviceTypeCmd : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kOlderNvKey = 0xF2B0;
    static constexpr std::uint16_t kNewerNvKey = 0x183D;

    explicit GetDeviceTypeCmd(int handle);
    ~GetDeviceTypeCmd() override;
};

} // namespace chipsdk
