#include "chipsdk/command/peq/GetPeqGrpIdxCmd.h"

#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

namespace {

constexpr std::size_t kGroupIndexPosition = 9;

} // namespace

GetPeqGrpIdxCmd::GetPeqGrpIdxCmd(int handle)
    : ModulePacket(handle, "GetPeqGrpIdxCmd", 0, statusQuery(kGroupIndexPosition + 1, kGroupIndexPosition, 1))
{
}

GetPeqGrpIdxCmd::~GetPeqGrpIdxCmd() = default;

bool GetPeqGrpIdxCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!ModulePacket::respParser(response)) return false;
    peqpacket::peqDataOf(mHandle)->setRunningEqIndex(mResults.back()->mResultBytes.at(0));
    return true;
}

} // namespace chipsdk
