#pragma once

#include "pages/common/PageModels.h"

#include <cstdint>
#include <span>

namespace dongle {

// What the audio adapters' pages and upgrade windows do differently per model.
struct DongleModel {
    // The image the upgrade window keeps of the adapter (nullptr: none).
    const char* upgradeImage = nullptr;
};

std::span<const pages::ModelRow<DongleModel>> dongleModels();
const DongleModel& dongleModel(std::uint64_t type);

} // namespace dongle
