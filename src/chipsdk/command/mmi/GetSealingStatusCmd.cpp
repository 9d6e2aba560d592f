#include "chipsdk/command/mmi/GetSealingStatusCmd.h"

namespace chipsdk {

GetSealingStatusCmd::GetSealingStatusCmd(int handle)
    : ByteEchoPacket(handle, "GetSealingStatusCmd", 0x0E13, kSealingPosition + 2, kSealingPosition, 2)
{
    mExpectedRespType = kTypeIndication;
    mTimeoutMs = 10000;
    mMaxRetry = 1;
    mSkipStatusCheck = true;
}

GetSealingStatusCmd::~GetSealingStatusCmd() = default;

} // namespace chipsdk
