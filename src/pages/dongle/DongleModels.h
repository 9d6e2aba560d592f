#pragma once

#include "devices/core/ModelTable.h"
#include "pages/common/ManifestPaths.h"

#include <cstdint>
#include <span>

namespace dongle {

// What the audio adapters' pages and upgrade windows do differently per model.
struct DongleModel {
    // The image the upgrade window keeps of the adapter (nullptr: none).
    const char* upgradeImage = nullptr;
    // The firmware manifest of the X30/X35 page (none: the page offers no firmware).
    pages::ManifestPaths manifest;
    // Below this version the page's update button is disabled once the version is known.
    const char* updateMinimum = nullptr;
    // At exactly this version the manifest never offers firmware (the unlimited switch still lights
    // the red point; the update button then says the firmware is current).
    const char* blockedVersion = nullptr;
};

std::span<const devices::ModelRow<DongleModel>> dongleModels();
const DongleModel& dongleModel(std::uint64_t type);

} // namespace dongle
