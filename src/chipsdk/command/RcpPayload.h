#pragma once

#include <cstdint>
#include <vector>

namespace chipsdk {

// Builds a request payload field by field, multi-byte numbers little-endian as the chip expects:
// RcpPayload().u8(storageType).u8(role).u32(address).u32(length).bytes()
class RcpPayload {
public:
    RcpPayload& u8(std::uint8_t value)
    {
        mBytes.push_back(value);
        return *this;
    }
    RcpPayload& u16(std::uint16_t value)
    {
        mBytes.push_back(static_cast<std::uint8_t>(value));
        mBytes.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    RcpPayload& u32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) mBytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    RcpPayload& append(const std::vector<std::uint8_t>& bytes)
    {
        // Reserved first: inserting into a vector of one byte trips a false -Warray-bounds in
        // GCC 12's vector code at -O3.
        mBytes.reserve(mBytes.size() + bytes.size());
        mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return mBytes; }

private:
    std::vector<std::uint8_t> mBytes;
};

} // namespace chipsdk
