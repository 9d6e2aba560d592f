#include "chipsdk/command/fota/RcpStorageGetPartitionErasedStatus.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/command/fota/EraseStatusResult.h"

namespace chipsdk {

RcpStorageGetPartitionErasedStatus::RcpStorageGetPartitionErasedStatus(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpStorageGetPartitionErasedStatus", mHandle);
    mRcpId = 0x0433;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
    if (const auto data = fotaData()) mStorageType = data->mAgentStorageType;
}

RcpStorageGetPartitionErasedStatus::~RcpStorageGetPartitionErasedStatus() = default;

std::vector<std::uint8_t> RcpStorageGetPartitionErasedStatus::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(mStorageType).u8(mRole).u32(mPartitionAddress).u32(mPartitionLength);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpStorageGetPartitionErasedStatus::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const std::size_t s = mStatusIndex;
    const auto role = reader.byteAt(s + 2);
    const auto address = reader.uint32At(s + 3);
    const auto length = reader.uint32At(s + 7);
    const auto bitmapLength = reader.uint16At(s + 11);
    if (!role || !address || !length || !bitmapLength) return rejectShortResponse();
    // The answer for another block or another side is not this packet's.
    if (*address != mPartitionAddress || *role != mRole) return false;
    const auto bitmap = reader.bytesAt(s + 13, *bitmapLength);
    if (!bitmap) return rejectShortResponse();

    const auto data = fotaData();
    const std::uint32_t blockSize = data ? data->mBlockSize.load() : 0;
    const std::uint32_t bits = blockSize == 0 ? 0 : *length / blockSize;
    auto result = std::make_shared<EraseStatusResult>();
    if (*role == 0) {
        if (data) data->mAgentEraseBitCount += bits;
        result->mResultBytes = *bitmap;
        result->mAgentEraseStatus = *bitmap;
        result->mIsPartner = false;
    } else if (*role == 1) {
        if (data) data->mPartnerEraseBitCount += bits;
        result->mPartnerEraseStatus = *bitmap;
        result->mIsPartner = true;
    }
    setResult(result);
    return true;
}

} // namespace chipsdk
