#include "chipsdk/command/exception_dump/RcpGetDumpAddress.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/command/exception_dump/GetDumpAddressInfoResult.h"

namespace chipsdk {

RcpGetDumpAddress::RcpGetDumpAddress(int handle) : BaseRcpPacket(handle, "RcpGetDumpAddress", 0x1E05) {}

RcpGetDumpAddress::~RcpGetDumpAddress() = default;

std::vector<std::uint8_t> RcpGetDumpAddress::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(static_cast<std::uint8_t>(mDumpType)).u32(static_cast<std::uint32_t>(mRegion));
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpGetDumpAddress::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto length = reader.uint32At(8);
    const auto address = reader.uint32At(12);
    if (!length || !address) return rejectShortResponse();
    auto result = std::make_shared<GetDumpAddressInfoResult>();
    result->mLength = *length;
    result->mAddress = *address;
    result->mDumpType = mDumpType;
    result->mRegion = mRegion;
    setResult(result);
    return true;
}

} // namespace chipsdk
