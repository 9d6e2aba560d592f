#include "chipsdk/engine/ApiRecords.h"

#include <algorithm>
#include <cstring>

namespace chipsdk {

DeviceNameRecord DeviceNameRecord::fromText(std::string_view text)
{
    DeviceNameRecord record;
    text = text.substr(0, text.find('\0')); // the name ends at its first NUL, as a C text does
    const std::size_t length = std::min(text.size(), kCapacity - 1);
    std::memcpy(record.name, text.data(), length);
    return record;
}

std::string_view DeviceNameRecord::text() const
{
    return {name, ::strnlen(name, kCapacity)};
}

} // namespace chipsdk
