/*
 * Holds the table that tells the shared webcam page code how the models differ, keyed by the
 * numeric device type. Rows name only what they set; the other fields keep the struct's defaults.
 */
#include "pages/webcam/WebcamModels.h"

namespace pages {

namespace {

constexpr WebcamPageModel kW350{
    .manifest = {"W350/device_upgrade_W350.json", "Speaker/device_upgrade_W350.json"},
    .clickHonoursUnlimited = true,
    .developmentMode = true,
};

// The manifest stays empty here because it is the one thing types 21 and 22 do not share;
// withManifest() fills it in for each.
constexpr WebcamPageModel kW330Family{
    .manifest = {},
    .uncheckedVersion = "1.6.0",
    .clickHonoursUnlimited = true,
    .developmentMode = true,
    .privacyRow = true,
    .autoFocusRow = true,
    .sliderOnlyZoom = true,
    .invertedFlips = true,
    .w330Filters = true,
};

// Takes the model by value, so the shared constant stays unchanged and the finished row is still
// computed at compile time.
constexpr WebcamPageModel withManifest(WebcamPageModel model, ManifestPaths paths)
{
    model.manifest = paths;
    return model;
}

constexpr devices::ModelRow<WebcamPageModel> kWebcamPageModels[] = {
    {4,
     {.manifest = {"Borealis/device_upgrade_Borealis.json", "Speaker/device_upgrade_Borealis.json"},
      .clickHonoursUnlimited = true,
      .developmentMode = true,
      .panOffAtZoomMinimum = true}},
    {5, {.manifest = {"W310/device_upgrade_W310_SN_UVC.json", "Speaker/device_upgrade_W310_SN_UVC.json"}}},
    {21, withManifest(kW330Family, {"W330/device_upgrade_W330.json", "Speaker/device_upgrade_W330.json"})},
    {22, withManifest(kW330Family, {"W330L/device_upgrade_W330L.json", "Speaker/device_upgrade_W330L.json"})},
    {26, kW350},
    {27, kW350},
};

} // namespace

std::span<const devices::ModelRow<WebcamPageModel>> webcamPageModels()
{
    return kWebcamPageModels;
}

const WebcamPageModel& webcamPageModel(std::uint64_t type)
{
    return devices::modelOf(webcamPageModels(), type);
}

} // namespace pages
