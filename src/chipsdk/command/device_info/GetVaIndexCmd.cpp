#include "chipsdk/command/device_info/GetVaIndexCmd.h"

namespace chipsdk {

GetVaIndexCmd::GetVaIndexCmd(int handle)
    : NvKeyReadPacket(handle, "GetVaIndexCmd", kNvKey, 12, EmptyData::AcceptedWithoutResult)
{
}

GetVaIndexCmd::~GetVaIndexCmd() = default;

} // namespace chipsdk
