#include "chipsdk/command/anc/GetEnvironmentDetectionStatusCmd.h"

namespace chipsdk {

GetEnvironmentDetectionStatusCmd::GetEnvironmentDetectionStatusCmd(int handle)
    : ByteEchoPacket(handle, "GetEnvironmentDetectionStatusCmd", 0x0E17, 9, 8, 1)
{
}

GetEnvironmentDetectionStatusCmd::~GetEnvironmentDetectionStatusCmd() = default;

} // namespace chipsdk
