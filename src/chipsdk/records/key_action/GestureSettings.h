#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chipsdk {

// The flat interface's gesture record: a side selector, then the action ids of gestures 1, 3, 5,
// 7 and 9, then those of gestures 2, 4, 6, 8 and 10. Read-outs set the selector to 255.
struct GestureSettings {
    static constexpr std::size_t kGesturesPerSide = 5;
    // Only the even gestures (2, 4, 6, 8, 10) are written.
    static constexpr std::int32_t kSecondSideOnly = 254;
    // Only the odd gestures (1, 3, 5, 7, 9) are written.
    static constexpr std::int32_t kFirstSideOnly = 253;

    std::int32_t side_select = 0;
    std::array<std::int32_t, kGesturesPerSide> odd_gesture_actions{};
    std::array<std::int32_t, kGesturesPerSide> even_gesture_actions{};
};

} // namespace chipsdk
