#include "chipsdk/command/fota/RcpStoragePageProgram.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

#include <algorithm>

namespace chipsdk {

RcpStoragePageProgram::RcpStoragePageProgram(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpStoragePageProgram", mHandle);
    mRcpId = 0x0402;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    if (const auto data = fotaData()) mStorageType = data->mAgentStorageType;
}

RcpStoragePageProgram::~RcpStoragePageProgram() = default;

std::vector<std::uint8_t> RcpStoragePageProgram::genRcpPacket()
{
    if (!mPages.empty()) mFirstPageAddress = mPages.front().mAddress;
    // The count byte states the pages actually carried, so a list shorter than mPageCount never
    // makes the device program bytes that were not sent.
    const std::size_t carried = std::min<std::size_t>(mPageCount, mPages.size());
    RcpPayload payload;
    payload.u8(mStorageType).u8(static_cast<std::uint8_t>(carried));
    for (std::size_t i = 0; i < carried; ++i) payload.append(mPages[i].toRaw());
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpStoragePageProgram::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto pageCount = reader.byteAt(mStatusIndex + 2);
    if (!pageCount || !reader.covers(mStatusIndex + 3, std::size_t{*pageCount} * 4)) return rejectShortResponse();
    // An answer that names no page cannot confirm this one.
    if (*pageCount == 0) return false;
    return *reader.uint32At(mStatusIndex + 3) == mFirstPageAddress;
}

} // namespace chipsdk
