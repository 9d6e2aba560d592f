#pragma once

#include <array>
#include <cstdint>

namespace chipsdk {

// The flat interface's gesture record: a side selector, then the action ids of gestures 1, 3, 5,
// 7 and 9, then those of gestures 2, 4, 6, 8 and 10.
struct GestureSettings {
    // Only the second five actions are used.
    static constexpr std::int32_t kSecondSideOnly = 254;
    // Only the first five actions are used.
    static constexpr std::int32_t kFirstSideOnly = 253;

    std::int32_t side = 0;
    std::array<std::int32_t, 10> actionIds{};
};

} // namespace chipsdk
