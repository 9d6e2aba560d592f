#include "chipsdk/command/peq/SavePeqUiDataCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

using namespace peqpacket;

SavePeqUiDataCmd::SavePeqUiDataCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("SavePeqUiDataCmd", mHandle);
    mRcpId = kWriteNvRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = kWriteAnswerLength;
}

SavePeqUiDataCmd::~SavePeqUiDataCmd() = default;

std::vector<std::uint8_t> SavePeqUiDataCmd::genRcpPacket()
{
    const auto data = peqDataOf(mHandle);
    return BaseRcpPacket::genRcpPacket(
        mRcpId, mRcpType,
        RcpPayload().u16(nvKeyOf(data->getPeqUiDataNvKey())).append(data->getSavePeqUiDataPayload()).bytes());
}

} // namespace chipsdk
