#include "chipsdk/command/fota/RcpDiffFlashPartitionEraseStorage.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpDiffFlashPartitionEraseStorage::RcpDiffFlashPartitionEraseStorage(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpDiffFlashPartitionEraseStorage", mHandle);
    mRcpId = 0x0404;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
    if (const auto data = fotaData()) mStorageType = data->mAgentStorageType;
}

RcpDiffFlashPartitionEraseStorage::~RcpDiffFlashPartitionEraseStorage() = default;

std::vector<std::uint8_t> RcpDiffFlashPartitionEraseStorage::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(mStorageType).u32(mEraseLength).u32(mEraseAddress);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpDiffFlashPartitionEraseStorage::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto erasedLength = reader.uint32At(mStatusIndex + 2);
    const auto erasedAddress = reader.uint32At(mStatusIndex + 6);
    if (!erasedLength || !erasedAddress) return rejectShortResponse();
    return *erasedAddress == mEraseAddress;
}

} // namespace chipsdk
