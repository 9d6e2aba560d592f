#include "chipsdk/records/fota/PartitionData.h"

#include "chipsdk/crypto/Sha256.h"

namespace chipsdk {

PartitionData::PartitionData(std::uint32_t address, const std::array<std::uint8_t, kBlockCapacity>& data, int length)
{
    if (length < 0 || length > kBlockCapacity) return;
    mAddress = address;
    mData = data;
    mLength = length;
    mSha256 = Sha256::digest(mData.data(), static_cast<std::size_t>(length));
}

} // namespace chipsdk
