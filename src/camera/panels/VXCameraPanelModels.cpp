#include "camera/panels/VXCameraPanelModels.h"

#include <span>

namespace panels {

namespace {

using Row = devices::ModelRow<CameraPanelModel>;

constexpr Row kModels[] = {
    {7, {.noPrivacy = true, .flips = FlipEncoding::RollSwapped}},
    {8, {.noPrivacy = true, .flips = FlipEncoding::RollSwapped}},
    {9, {.noPrivacy = true, .flips = FlipEncoding::RollSwapped}},
    {11, {.noPrivacy = true, .flips = FlipEncoding::RollSwapped}},
    {13, {.noPrivacy = true, .flips = FlipEncoding::RollSwapped}},
    {14, {.noPrivacy = true, .flips = FlipEncoding::RollSwapped}},
    {15,
     {.noiseReduction = true,
      .noPrivacy = true,
      .flips = FlipEncoding::VendorCommand,
      .commands = CameraCommands::Webcam}},
    {19, {.noPrivacy = true}},
    {20, {.noPrivacy = true}},
    {31, {.noPrivacy = true, .flips = FlipEncoding::IrisBits}},
    {32,
     {.noiseReduction = true,
      .noPrivacy = true,
      .orientation = true,
      .flips = FlipEncoding::VendorCommand,
      .commands = CameraCommands::Webcam,
      .resetNoiseReductionOff = true}},
    {33,
     {.noiseReduction = true,
      .noPrivacy = true,
      .hdrAndCustomMode = true,
      .viewfinder = true,
      .meteringAndFocusArea = true,
      .flips = FlipEncoding::VendorCommand,
      .commands = CameraCommands::Conference,
      .resetViewfinder = true}},
    {35, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {38, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {39, {.noPrivacy = true}},
    {40, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {41, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {42, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {43, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {44, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {45, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {46, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {47, {.noPrivacy = true, .backlight = true, .viewfinder = true, .resetBacklight = true, .resetViewfinder = true}},
    {48, {.noPrivacy = true, .backlight = true, .viewfinder = true, .resetBacklight = true, .resetViewfinder = true}},
    {50, {.noPrivacy = true, .backlight = true, .viewfinder = true, .resetBacklight = true, .resetViewfinder = true}},
    {51, {.noPrivacy = true, .backlight = true, .viewfinder = true, .resetViewfinder = true}},
    {53, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {54, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {56, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {57, {.noPrivacy = true, .backlight = true, .resetBacklight = true}},
    {58, {.noPrivacy = true, .backlight = true, .viewfinder = true, .resetBacklight = true}},
    {59, {.noPrivacy = true, .backlight = true, .viewfinder = true, .resetBacklight = true}},
    {60, {.noPrivacy = true, .backlight = true, .viewfinder = true, .resetBacklight = true}},
};

} // namespace

const CameraPanelModel& cameraPanelModel(std::uint64_t type)
{
    return devices::modelOf(std::span<const Row>(kModels), type);
}

std::vector<std::uint64_t> cameraPanelModelTypes()
{
    return devices::modelTypes(std::span<const Row>(kModels));
}

} // namespace panels
