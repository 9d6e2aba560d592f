#include "chipsdk/command/device_info/GetClassicUserDeviceNameCmd.h"

namespace chipsdk {

GetClassicUserDeviceNameCmd::GetClassicUserDeviceNameCmd(int handle)
    : NvKeyReadPacket(handle, "GetClassicUserDeviceNameCmd", kNvKey, 11, EmptyData::AcceptedWithoutResult)
{
    mSkipStatusCheck = true;
}

GetClassicUserDeviceNameCmd::~GetClassicUserDeviceNameCmd() = default;

} // namespace chipsdk
