#pragma once

#include "chipsdk/command/NvKeyWritePacket.h"

#include <string>

namespace chipsdk {

// Writes the user's classic Bluetooth device name (NV key 0xF203): the name's bytes in order, with
// no length byte and no terminator.
class SetClassicDeviceNameCmd : public NvKeyWritePacket {
public:
    static constexpr std::uint16_t kNvKey = 0xF203;

    SetClassicDeviceNameCmd(int handle, std::string name);
    ~SetClassicDeviceNameCmd() override;

    std::string mDeviceName;

protected:
    std::vector<std::uint8_t> nvData() override { return {mDeviceName.begin(), mDeviceName.end()}; }
};

} // namespace chipsdk
