#include "chipsdk/command/peq/SavePeqUiExtDataCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

using namespace peqpacket;

SavePeqUiExtDataCmd::SavePeqUiExtDataCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("SavePeqUiExtDataCmd", mHandle);
    mRcpId = kWriteNvRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = kWriteAnswerLength;
}

SavePeqUiExtDataCmd::~SavePeqUiExtDataCmd() = default;

std::vector<std::uint8_t> SavePeqUiExtDataCmd::genRcpPacket()
{
    const auto data = peqDataOf(mHandle);
    return BaseRcpPacket::genRcpPacket(
        mRcpId, mRcpType,
        RcpPayload().u16(nvKeyOf(data->getPeqUiExtDataNvKey())).append(data->getSavePeqUiExtDataPayload()).bytes());
}

} // namespace chipsdk
