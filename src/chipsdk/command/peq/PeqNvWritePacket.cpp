#include "chipsdk/command/peq/PeqNvWritePacket.h"

#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

PeqNvWritePacket::PeqNvWritePacket(int handle, const std::string& className, KeyGetter storeKey)
    : NvKeyWritePacket(handle, className, 0), mStoreKey(storeKey)
{
}

PeqNvWritePacket::~PeqNvWritePacket() = default;

std::vector<std::uint8_t> PeqNvWritePacket::genRcpPacket()
{
    const auto data = peqpacket::peqDataOf(mHandle);
    mNvKeyId = peqpacket::nvKeyOf(((*data).*mStoreKey)());
    return NvKeyWritePacket::genRcpPacket();
}

} // namespace chipsdk
