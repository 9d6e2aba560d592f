#include "chipsdk/command/ByteEchoPacket.h"

#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

ByteEchoPacket::ByteEchoPacket(int handle, const std::string& className, std::uint16_t rcpId,
                               std::uint32_t minRespLength, std::size_t resultPosition, std::size_t resultLength)
    : BaseRcpPacket(handle, className, rcpId), mResultPosition(resultPosition), mResultLength(resultLength)
{
    mMinRespLength = minRespLength;
}

ByteEchoPacket::~ByteEchoPacket() = default;

std::vector<std::uint8_t> ByteEchoPacket::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payloadBytes());
}

bool ByteEchoPacket::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const auto echo = RcpResponseReader(mPureResp).byteAt(kEchoPosition);
    if (!echo) return rejectShortResponse();
    if (*echo != echoedByte()) return false;
    if (mResultLength == 0) return true;
    return acceptResultBytes(mResultPosition, mResultLength);
}

} // namespace chipsdk
