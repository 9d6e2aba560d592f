#pragma once

#include <array>
#include <cstdint>

// One video-filter preset: the image settings a camera page moves its sliders to when the user
// picks it.
struct VXFilterPreset {
    std::int32_t brightness = 0;
    std::int32_t contrast = 0;
    std::int32_t sharpness = 0;
    std::int32_t saturation = 0;
    std::int32_t whiteBalance = 0;
    // Carried with the preset (157 or 312 on the W110 models); no control is set from it.
    std::int32_t extraValue = 0;
    // Only the W110 models have a hue slider.
    std::int32_t hue = 0;

    friend bool operator==(const VXFilterPreset&, const VXFilterPreset&) = default;
};

// Four presets: 0 the defaults, 1 and 2 the named filters, 3 the start of the custom filter.
using VXFilterPresetTable = std::array<VXFilterPreset, 4>;
