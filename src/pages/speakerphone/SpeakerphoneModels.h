#pragma once

#include "devices/core/ModelTable.h"
#include "pages/common/ManifestPaths.h"

#include <cstdint>
#include <span>

// The per-type facts of the speakerphone pages (Q10, Q13A, Q10 Plus, Selka Plus, Q14 Max, Q17): the name
// shown while none is known, the prefix the device keeps before the name, where the manifest lives
// and which of its fields names the newest main image, the one version never offered firmware, and
// the Q14 Max's name limit that depends on its firmware, the upgrade window's picture, and the
// compact pages' light pictures and their offer to a device without a version.
namespace pages {

struct SpeakerphoneModel {
    // Shown in the name field while the device has told no name; nullptr: the field stays empty.
    const char* defaultName = nullptr;
    // Kept in the device before the name the user sees and edits; nullptr: none.
    const char* namePrefix = nullptr;
    ManifestPaths manifest;
    // The manifest field that carries the newest main-image version ("bt_version" is the other half).
    const char* mainVersionField = "kernel_version";
    // A device at this version is never offered firmware (unless the unlimited switch is on).
    const char* blockedVersion = nullptr;
    // Firmware whose version text orders before this one as plain text takes names of at most
    // `shortNameLimit` characters; nullptr: names of up to 20 characters whatever the firmware.
    const char* shortNameBefore = nullptr;
    int shortNameLimit = 20;
    // The picture the upgrade window keeps for the device (300 x 300 points); nullptr: none.
    const char* upgradeImage = nullptr;
    // The compact pages' device pictures with the light on and off; nullptr: the page's picture stays.
    const char* lightOnImage = nullptr;
    const char* lightOffImage = nullptr;
    // The compact page offers the firmware by itself when the device has not told its version
    // shortly after the page got it.
    bool offersFirmwareWithoutVersion = false;
};

std::span<const devices::ModelRow<SpeakerphoneModel>> speakerphoneModels();
// The facts of `type` (a default-made row for a type the table does not list).
const SpeakerphoneModel& speakerphoneModel(std::uint64_t type);

} // namespace pages
