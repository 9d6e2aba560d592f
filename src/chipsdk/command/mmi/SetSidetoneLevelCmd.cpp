#include "chipsdk/command/mmi/SetSidetoneLevelCmd.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

SetSidetoneLevelCmd::SetSidetoneLevelCmd(int handle, unsigned short level)
    : ModulePacket(handle, "SetSidetoneLevelCmd", kModule, moduleWrite()), mLevel(level)
{
}

SetSidetoneLevelCmd::~SetSidetoneLevelCmd() = default;

std::vector<std::uint8_t> SetSidetoneLevelCmd::valueBytes() const
{
    return RcpPayload().u16(mLevel).bytes();
}

} // namespace chipsdk
