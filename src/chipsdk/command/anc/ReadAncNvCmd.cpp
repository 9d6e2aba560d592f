#include "chipsdk/command/anc/ReadAncNvCmd.h"

namespace chipsdk {

ReadAncNvCmd::ReadAncNvCmd(int handle)
    : NvKeyReadPacket(handle, "ReadAncNvCmd", kNvKey, 11, EmptyData::AcceptedWithoutResult)
{
    mSkipStatusCheck = true;
}

ReadAncNvCmd::~ReadAncNvCmd() = default;

} // namespace chipsdk
