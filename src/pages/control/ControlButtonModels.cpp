#include "pages/control/ControlButtonModels.h"

namespace controlbutton {

namespace {

// The knob's production manifest lives with the speakerphones'.
constexpr devices::ModelRow<ControlButtonModel> kModels[] = {
    {98, {.manifest = {"USBControl/device_upgrade_USBControl.json", "Speaker/device_upgrade_USBControl.json"}}},
};

} // namespace

std::span<const devices::ModelRow<ControlButtonModel>> controlButtonModels()
{
    return kModels;
}

const ControlButtonModel& controlButtonModel(std::uint64_t type)
{
    return devices::modelOf(controlButtonModels(), type);
}

} // namespace controlbutton
