#include "chipsdk/command/anc/GetEnvironmentDetectionInfoCmd.h"

namespace chipsdk {

GetEnvironmentDetectionInfoCmd::GetEnvironmentDetectionInfoCmd(int handle)
    : ByteEchoPacket(handle, "GetEnvironmentDetectionInfoCmd", 0x0E15,
                     kBlockPosition + MarloEdInfo::kInformationBlockLength, kBlockPosition,
                     MarloEdInfo::kInformationBlockLength)
{
}

GetEnvironmentDetectionInfoCmd::~GetEnvironmentDetectionInfoCmd() = default;

} // namespace chipsdk
