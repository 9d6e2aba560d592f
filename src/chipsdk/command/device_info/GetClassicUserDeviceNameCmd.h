#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

// Reads the classic Bluetooth device name the user gave (NV key 0xF203); the result is the name's
// bytes. A device that has no such name answers with a failed status and no data, which is still
// its answer: the status is not checked, and the caller falls back to the default name.
class GetClassicUserDeviceNameCmd : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kNvKey = 0xF203;

    explicit GetClassicUserDeviceNameCmd(int handle);
    ~GetClassicUserDeviceNameCmd() override;
};

} // namespace chipsdk
