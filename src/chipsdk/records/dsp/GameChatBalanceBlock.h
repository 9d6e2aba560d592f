#pragma once

#include <array>
#include <cstdint>

namespace chipsdk {

// The game/chat balance settings the SDK keeps for the device: the NV record 0xF50C as eight
// 32-bit values (the second the effective threshold, the fourth the failure threshold) followed by
// 64 bytes the SDK passes through unchanged. All zero until the balance query stores the record.
struct GameChatBalanceBlock {
    static constexpr std::size_t kValueCount = 8;
    static constexpr std::size_t kTailLength = 64;

    std::array<std::uint32_t, kValueCount> mValues{};
    std::array<std::uint8_t, kTailLength> mTail{};
};

} // namespace chipsdk
