#pragma once

#include "devices/core/ModelTable.h"
#include "pages/common/ManifestPaths.h"

#include <cstdint>
#include <span>

namespace headset {

// What the headset pages do differently per model.
struct HeadsetModel {
    // The firmware manifest per environment.
    pages::ManifestPaths manifest;
    // The talk-back and wear-detection switches.
    bool talkBackAndWear = false;
    // The version is one part (the main firmware) instead of main and Bluetooth firmware.
    bool singlePartVersion = false;
    // The version reply's second part is the version (the first is not the headset's own).
    bool versionFromSecondPart = false;
    // Only the device information and the version: no settings, no firmware check.
    bool informationOnly = false;
    // The confirmation names the offered main and Bluetooth versions.
    bool confirmationShowsVersions = false;
    // The model's name in the copied device information.
    const char* copyName = nullptr;
};

std::span<const devices::ModelRow<HeadsetModel>> headsetModels();
const HeadsetModel& headsetModel(std::uint64_t type);

} // namespace headset
