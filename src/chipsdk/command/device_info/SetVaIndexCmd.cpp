#include "chipsdk/command/device_info/SetVaIndexCmd.h"

namespace chipsdk {

SetVaIndexCmd::SetVaIndexCmd(int handle, unsigned char index)
    : NvKeyWritePacket(handle, "SetVaIndexCmd", kNvKey), mVaIndex(index)
{
}

SetVaIndexCmd::~SetVaIndexCmd() = default;

} // namespace chipsdk
