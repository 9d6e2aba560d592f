#pragma once

#include "pages/common/PageModels.h"

#include <cstdint>
#include <span>

namespace speakerphone {

// What the speakerphone pages and upgrade windows do differently per model (the Q10's window
// keeps its own picture whatever the device).
struct SpeakerphoneModel {
    // The picture the upgrade window keeps for the device (300 x 300 points).
    const char* upgradeImage = nullptr;
};

inline constexpr pages::ModelRow<SpeakerphoneModel> kSpeakerphoneModels[] = {
    // The Q10 Plus window shows the Q14 Max picture.
    {63, {.upgradeImage = "big_Q14Max"}},
    {67, {.upgradeImage = "big_Q14Max"}},
    {71, {.upgradeImage = "big_Q17"}},
};

inline const SpeakerphoneModel& speakerphoneModel(std::uint64_t type)
{
    return pages::modelOf(std::span<const pages::ModelRow<SpeakerphoneModel>>(kSpeakerphoneModels), type);
}

} // namespace speakerphone
