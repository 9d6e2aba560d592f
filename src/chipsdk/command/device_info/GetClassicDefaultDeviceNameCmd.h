#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

// Reads the default classic Bluetooth device name (NV key 0xF202); the result is the name's bytes.
class GetClassicDefaultDeviceNameCmd : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kNvKey = 0xF202;

    explicit GetClassicDefaultDeviceNameCmd(int handle);
    ~GetClassicDefaultDeviceNameCmd() override;
};

} // namespace chipsdk
