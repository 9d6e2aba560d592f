#include "chipsdk/records/fota/StoragePageData.h"

namespace chipsdk {

StoragePageData::StoragePageData(std::uint8_t crc, std::uint32_t address,
                                 const std::array<std::uint8_t, kPageSize>& data)
    : mCrc(crc), mAddress(address), mData(data)
{
}

std::vector<std::uint8_t> StoragePageData::toRaw() const
{
    std::vector<std::uint8_t> raw;
    raw.reserve(kRawSize);
    raw.push_back(mCrc);
    for (int shift = 0; shift < 32; shift += 8) raw.push_back(static_cast<std::uint8_t>(mAddress >> shift));
    raw.insert(raw.end(), mData.begin(), mData.end());
    return raw;
}

} // namespace chipsdk
