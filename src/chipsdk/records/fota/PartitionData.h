#pragma once

#include <array>
#include <cstdint>

namespace chipsdk {

// One block (up to 4 KB) of a firmware file with its SHA-256, as the compare tasks match it
// against the digest the chip reports for the same flash block.
struct PartitionData {
    static constexpr int kBlockCapacity = 4096;

    // Address 0, no bytes, a zero digest, marked as differing.
    PartitionData() = default;
    // Stores the block and the digest of its first `length` bytes. A length outside
    // 0..kBlockCapacity leaves the default record (the block cannot be described).
    PartitionData(std::uint32_t address, const std::array<std::uint8_t, kBlockCapacity>& data, int length);

    std::uint32_t mAddress = 0;
    std::int32_t mLength = 0;
    std::array<std::uint8_t, kBlockCapacity> mData{};
    std::array<std::uint8_t, 32> mSha256{};
    // True until a compare task finds the device's digest equal: the block must be written.
    bool mIsDiff = true;
    // True when the device reports the block erased: it is left out of the comparison and not erased again
    // (it is still programmed when it differs).
    bool mSkipCompare = false;
};

} // namespace chipsdk
