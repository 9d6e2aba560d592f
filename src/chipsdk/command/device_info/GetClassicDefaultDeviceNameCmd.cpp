#include "chipsdk/command/device_info/GetClassicDefaultDeviceNameCmd.h"

namespace chipsdk {

GetClassicDefaultDeviceNameCmd::GetClassicDefaultDeviceNameCmd(int handle)
    : NvKeyReadPacket(handle, "GetClassicDefaultDeviceNameCmd", kNvKey, 11, EmptyData::AcceptedWithoutResult)
{
}

GetClassicDefaultDeviceNameCmd::~GetClassicDefaultDeviceNameCmd() = default;

} // namespace chipsdk
