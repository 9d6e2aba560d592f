#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

bool RcpResponseReader::covers(std::size_t position, std::size_t count) const
{
    return position <= mBytes.size() && count <= mBytes.size() - position;
}

std::optional<std::uint8_t> RcpResponseReader::byteAt(std::size_t position) const
{
    if (!covers(position, 1)) return std::nullopt;
    return mBytes[position];
}

std::optional<std::uint16_t> RcpResponseReader::uint16At(std::size_t position) const
{
    if (!covers(position, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(mBytes[position] | (mBytes[position + 1] << 8));
}

std::optional<std::uint32_t> RcpResponseReader::uint32At(std::size_t position) const
{
    if (!covers(position, 4)) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(mBytes[position + i]) << (8 * i);
    return value;
}

std::optional<std::vector<std::uint8_t>> RcpResponseReader::bytesAt(std::size_t position, std::size_t count) const
{
    if (!covers(position, count)) return std::nullopt;
    const auto first = mBytes.begin() + static_cast<std::ptrdiff_t>(position);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(count));
}

std::optional<std::vector<std::uint8_t>> RcpResponseReader::bytesFrom(std::size_t position) const
{
    if (position > mBytes.size()) return std::nullopt;
    return std::vector<std::uint8_t>(mBytes.begin() + static_cast<std::ptrdiff_t>(position), mBytes.end());
}

} // namespace chipsdk
