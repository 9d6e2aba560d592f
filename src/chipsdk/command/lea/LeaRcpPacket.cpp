#include "chipsdk/command/lea/LeaRcpPacket.h"

#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

LeaRcpPacket::LeaRcpPacket(int handle, const std::string& className, std::uint16_t rcpId)
    : BaseRcpPacket(handle, className, rcpId)
{
}

LeaRcpPacket::~LeaRcpPacket() = default;

std::vector<std::uint8_t> LeaRcpPacket::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payloadBytes());
}

bool LeaRcpPacket::checkLeaFrame(std::vector<std::uint8_t>& response)
{
    if (checkFrame(response, FrameCheck{})) return true;
    mErrorCode = ErrorDef::ERROR_STATUS;
    return false;
}

bool LeaRcpPacket::checkLeaFrameWithStatusValue(std::vector<std::uint8_t>& response)
{
    FrameCheck check;
    check.statusMarksOnly = true;
    if (checkFrame(response, check)) return true;
    mErrorCode = ErrorDef::ERROR_STATUS;
    return false;
}

bool LeaRcpPacket::repeatsRequestKind(std::uint8_t kind)
{
    const auto repeated = RcpResponseReader(mPureResp).byteAt(mStatusIndex + 1);
    if (!repeated) return rejectShortResponse();
    if (*repeated == kind) return true;
    mErrorCode = kEchoMismatchError;
    mStatusPass = false;
    return false;
}

} // namespace chipsdk
