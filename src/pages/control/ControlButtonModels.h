#pragma once

#include "devices/core/ModelTable.h"
#include "pages/common/ManifestPaths.h"

#include <cstdint>
#include <span>

// The control button page's facts per type.
namespace controlbutton {

struct ControlButtonModel {
    // The firmware manifest below the test and the production manifest server.
    pages::ManifestPaths manifest;
};

std::span<const devices::ModelRow<ControlButtonModel>> controlButtonModels();
const ControlButtonModel& controlButtonModel(std::uint64_t type);

} // namespace controlbutton
