#include "chipsdk/command/device_info/SetClassicDeviceNameCmd.h"

#include <utility>

namespace chipsdk {

SetClassicDeviceNameCmd::SetClassicDeviceNameCmd(int handle, std::string name)
    : NvKeyWritePacket(handle, "SetClassicDeviceNameCmd", kNvKey), mDeviceName(std::move(name))
{
}

SetClassicDeviceNameCmd::~SetClassicDeviceNameCmd() = default;

} // namespace chipsdk
