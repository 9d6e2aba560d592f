#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace chipsdk {

// One 256-byte flash page for a page-program command, with its check byte (the CRC-8 the
// programming tasks compute over the page).
struct StoragePageData {
    static constexpr std::size_t kPageSize = 256;
    // Check byte, 32-bit address and the page.
    static constexpr std::size_t kRawSize = 1 + 4 + kPageSize;

    StoragePageData() = default;
    StoragePageData(std::uint8_t crc, std::uint32_t address, const std::array<std::uint8_t, kPageSize>& data);

    // The page as a page-program command carries it: check byte, address little-endian, data.
    std::vector<std::uint8_t> toRaw() const;

    std::uint8_t mCrc = 0;
    std::uint32_t mAddress = 0;
    std::array<std::uint8_t, kPageSize> mData{};
};

} // namespace chipsdk
