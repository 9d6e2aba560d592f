#include "chipsdk/command/NvKeyWritePacket.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

NvKeyWritePacket::NvKeyWritePacket(int handle, const std::string& className, std::uint16_t nvKeyId)
    : BaseRcpPacket(handle, className, kWriteRcpId), mNvKeyId(nvKeyId)
{
    mMinRespLength = kKeyEchoPosition + 2;
}

NvKeyWritePacket::~NvKeyWritePacket() = default;

std::vector<std::uint8_t> NvKeyWritePacket::genRcpPacket()
{
    RcpPayload payload;
    payload.u16(mNvKeyId).append(nvData());
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool NvKeyWritePacket::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const auto key = RcpResponseReader(mPureResp).uint16At(kKeyEchoPosition);
    if (!key) return rejectShortResponse();
    return *key == mNvKeyId;
}

} // namespace chipsdk
