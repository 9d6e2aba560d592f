#include "chipsdk/command/exception_dump/RcpGetDumpRegion.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/command/exception_dump/GetDumpRegionInfoResult.h"

namespace chipsdk {

RcpGetDumpRegion::RcpGetDumpRegion(int handle) : BaseRcpPacket(handle, "RcpGetDumpRegion", 0x1E04) {}

RcpGetDumpRegion::~RcpGetDumpRegion() = default;

std::vector<std::uint8_t> RcpGetDumpRegion::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(static_cast<std::uint8_t>(mDumpType));
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpGetDumpRegion::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto first = reader.uint32At(8);
    const auto last = reader.uint32At(12);
    if (!first || !last) return rejectShortResponse();
    auto result = std::make_shared<GetDumpRegionInfoResult>();
    result->mMinRegion = *first;
    result->mMaxRegion = *last;
    result->mDumpType = mDumpType;
    setResult(result);
    return true;
}

} // namespace chipsdk
