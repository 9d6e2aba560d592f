#include "chipsdk/command/anc/SetEnvironmentDetectionStatusCmd.h"

namespace chipsdk {

SetEnvironmentDetectionStatusCmd::SetEnvironmentDetectionStatusCmd(int handle, unsigned char status)
    : ByteEchoPacket(handle, "SetEnvironmentDetectionStatusCmd", 0x0E17, 9), mStatus(status)
{
}

SetEnvironmentDetectionStatusCmd::~SetEnvironmentDetectionStatusCmd() = default;

} // namespace chipsdk
