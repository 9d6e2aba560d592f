#pragma once

#include <QSize>

// The kit's on/off switch: a VXButton (switchWithImage) drawn from the pictures "switch_off" and
// "switch_on" at one size, 32 × 16. A row that gives its switch a taller frame (32 × 32, to centre
// it on a tall label) keeps the pictures at that size, centred in the frame: stretched to the
// frame they would draw a squashed switch.
//
// Threads: constants only.
namespace VXSwitchStyle {

inline constexpr char kOffImage[] = "switch_off";
inline constexpr char kOnImage[] = "switch_on";
inline constexpr QSize kSize{32, 16};

} // namespace VXSwitchStyle
