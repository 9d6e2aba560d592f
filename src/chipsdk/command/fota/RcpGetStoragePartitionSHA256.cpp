#include "chipsdk/command/fota/RcpGetStoragePartitionSHA256.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/command/fota/GetStoragePartitionSHA256Result.h"

#include <algorithm>

namespace chipsdk {

RcpGetStoragePartitionSHA256::RcpGetStoragePartitionSHA256(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpGetStoragePartitionSHA256", mHandle);
    mRcpId = 0x0431;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
    if (const auto data = fotaData()) mStorageType = data->mAgentStorageType;
}

RcpGetStoragePartitionSHA256::~RcpGetStoragePartitionSHA256() = default;

std::vector<std::uint8_t> RcpGetStoragePartitionSHA256::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(mStorageType).u8(mRole).u32(mPartitionAddress).u32(mPartitionLength);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpGetStoragePartitionSHA256::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const std::size_t s = mStatusIndex;
    const auto address = reader.uint32At(s + 3);
    const auto digest = reader.bytesAt(s + 11, GetStoragePartitionSHA256Result::kDigestLength);
    if (!address || !digest) return rejectShortResponse();
    if (*address != mPartitionAddress) return false;
    auto result = std::make_shared<GetStoragePartitionSHA256Result>();
    result->mPartitionAddress = *address;
    std::copy(digest->begin(), digest->end(), result->mSha256.begin());
    result->mRole = mRole;
    setResult(result);
    return true;
}

} // namespace chipsdk
