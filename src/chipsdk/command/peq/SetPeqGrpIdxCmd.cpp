#include "chipsdk/command/peq/SetPeqGrpIdxCmd.h"

#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

namespace {

constexpr std::uint16_t kSetGroupRcpId = 0x0900;

} // namespace

ModulePacket::Shape SetPeqGrpIdxCmd::setGroupShape()
{
    // The status query's layout without a value: echo, then status.
    ModulePacket::Shape shape;
    shape.rcpId = kSetGroupRcpId;
    shape.echoPosition = 6;
    shape.statusIndex = 8;
    shape.minRespLength = 9;
    return shape;
}

SetPeqGrpIdxCmd::SetPeqGrpIdxCmd(int handle) : ModulePacket(handle, "SetPeqGrpIdxCmd", 0, setGroupShape()) {}

SetPeqGrpIdxCmd::~SetPeqGrpIdxCmd() = default;

bool SetPeqGrpIdxCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!ModulePacket::respParser(response)) return false;
    peqpacket::peqDataOf(mHandle)->setRunningEqIndex(mGroupIndex);
    return true;
}

} // namespace chipsdk
