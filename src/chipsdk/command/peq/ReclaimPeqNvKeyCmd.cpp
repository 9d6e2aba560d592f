#include "chipsdk/command/peq/ReclaimPeqNvKeyCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

using namespace peqpacket;

ReclaimPeqNvKeyCmd::ReclaimPeqNvKeyCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("ReclaimPeqNvKeyCmd", mHandle);
    mRcpId = 0x0A03;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mSkipStatusCheck = true;
}

ReclaimPeqNvKeyCmd::~ReclaimPeqNvKeyCmd() = default;

std::vector<std::uint8_t> ReclaimPeqNvKeyCmd::genRcpPacket()
{
    const auto data = peqDataOf(mHandle);
    std::size_t size = 0;
    switch (mReclaimType) {
        case 0:
            size = data->getSaveCoefPaload().size();
            break;
        case 1:
            size = data->getWriteBackPeqSubsetContent().size();
            break;
        case 2:
            size = data->getAudioPathWriteBackContent().size();
            break;
        case 3:
            size = data->getSavePeqUiDataPayload().size();
            break;
        case 4:
            size = data->getSavePeqUiExtDataPayload().size();
            break;
        default:
            break;
    }
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(static_cast<std::uint16_t>(size)).bytes());
}

} // namespace chipsdk
