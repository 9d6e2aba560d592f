#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chipsdk {

// SHA-256 (FIPS 180-4) of a byte range, computed here (the SDK needs no cryptographic library
// for the one digest it uses).
//
// The firmware update compares the digest of every 4 KB block of a firmware file with the
// digest the chip reports for the same flash block, so the result must be the standard one.
//
// Threads: stateless; every member may be called from any thread at the same time.
class Sha256 {
public:
    static constexpr std::size_t kDigestLength = 32;
    using Digest = std::array<std::uint8_t, kDigestLength>;

    // The digest of `length` bytes from `data`. `data` may be null when `length` is 0.
    static Digest digest(const std::uint8_t* data, std::size_t length);
    static Digest digest(const std::vector<std::uint8_t>& data);
};

} // namespace chipsdk
