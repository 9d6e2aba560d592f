#include "chipsdk/command/exception_dump/RcpReadPage.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpReadPage::RcpReadPage(int handle) : BaseRcpPacket(handle, "RcpReadPage", 0x0403) {}

RcpReadPage::~RcpReadPage() = default;

std::vector<std::uint8_t> RcpReadPage::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(mStorageType).u8(mPageCount).u32(mPageAddress);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpReadPage::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const auto address = RcpResponseReader(mPureResp).uint32At(kAddressPosition);
    if (!address) return rejectShortResponse();
    if (*address != mPageAddress) {
        mErrorCode = kEchoMismatchError;
        mStatusPass = false;
        return false;
    }
    return acceptResultBytes(kPagePosition, kPageLength);
}

} // namespace chipsdk
