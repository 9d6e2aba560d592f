#include "chipsdk/command/BaseFotaRcpPacket.h"

#include "chipsdk/records/fota/FotaDataMap.h"

namespace chipsdk {

BaseFotaRcpPacket::BaseFotaRcpPacket(int handle) : BaseRcpPacket(handle)
{
    mTimeoutMs = 9000;
}

BaseFotaRcpPacket::~BaseFotaRcpPacket() = default;

bool BaseFotaRcpPacket::respParser(std::vector<std::uint8_t>& response)
{
    return checkFrame(response, firmwareFrameCheck());
}

std::shared_ptr<FotaData> BaseFotaRcpPacket::fotaData() const
{
    return FotaDataMap::getInstance()->GetFotaData(static_cast<short>(mHandle));
}

} // namespace chipsdk
