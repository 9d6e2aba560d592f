#pragma once

#include "devices/core/ModelTable.h"
#include "pages/tonewell/TonewellCheckPolicy.h"

#include <cstdint>
#include <span>

// The per-type facts of the Tonewell-edition speakerphone page (Q10 Plus, Q13A, Selka, Selka Plus,
// Q14, Q17, Q14 Max): which sections it builds, how it checks firmware and the device pictures of
// the direction light.
namespace pages {

// The basic settings (button tone, gain, factory reset) with the standby time and the Bluetooth
// rows, with those and the direction light, without either, or the device information alone.
enum class TonewellLayout { Settings, SettingsWithBluetooth, SettingsWithBluetoothAndLight, InformationOnly };

struct TonewellModel {
    TonewellLayout layout = TonewellLayout::InformationOnly;
    TonewellCheckPolicy::Model check{};
    // The device pictures with the direction light on and off; nullptr: the picture stays.
    const char* lightOnImage = nullptr;
    const char* lightOffImage = nullptr;
};

std::span<const devices::ModelRow<TonewellModel>> tonewellModels();
// The facts of `type` (a default-made row for a type the table does not list).
const TonewellModel& tonewellModel(std::uint64_t type);

} // namespace pages
