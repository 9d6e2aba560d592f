#pragma once

#include "chipsdk/command/RcpBaseResult.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace chipsdk {

// The SHA-256 the device computed over one flash block, with the address it reported and the
// side (0 agent, 1 partner) the query was for.
class GetStoragePartitionSHA256Result : public RcpBaseResult {
public:
    static constexpr std::size_t kDigestLength = 32;

    ~GetStoragePartitionSHA256Result() override = default;

    std::uint32_t mPartitionAddress = 0;
    std::array<std::uint8_t, kDigestLength> mSha256{};
    std::uint8_t mRole = 0;
};

} // namespace chipsdk
