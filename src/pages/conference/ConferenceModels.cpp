#include "pages/conference/ConferenceModels.h"

#include <algorithm>

namespace pages {

namespace {

using namespace conference;

// Privacy is chosen by the shot direction, every other mode by the shot mode.
constexpr ConferenceVideoMode kKJ1Modes[] = {
    {"MultiplayerMode", ShotMode, 0, 0, ConferenceFraming::Framed},
    {"HostMode", ShotMode, 1, 1, ConferenceFraming::Horizontal},
    {"WideAngleMode", ShotMode, 2, 2, ConferenceFraming::Zoomed},
    {"AdaptiveMode", ShotMode, 3, 3, ConferenceFraming::Fixed},
    {"PrivacyMode", ShotDirection, 2, 4, ConferenceFraming::Privacy},
};

// The Pro numbers its two modes 4 and 8.
constexpr ConferenceVideoMode kKJ1ProModes[] = {
    {"MultiplayerMode", ShotMode, 4, 4, ConferenceFraming::Framed},
    {"PrivacyMode", ShotDirection, 2, 8, ConferenceFraming::Privacy},
};

// Both read the exposure, which neither page shows.
constexpr Setting kKJ1Burst[] = {
    Version,           CameraDisabled, ZoomValue,   PanoramicFrame,   CameraAngle,  VerticalFlip, HorizontalFlip,
    MicrophoneSilence, Sensitivity,    AntiFlicker, ShotDirection,    Exposure,     ExposureMode, Brightness,
    Contrast,          Sharpness,      Saturation,  WhitebalanceMode, Whitebalance,
};
// The Pro has no zoom and no angle to read, but its shot mode and its access-point mode.
constexpr Setting kKJ1ProBurst[] = {
    Version,     CameraDisabled, PanoramicFrame,   ShotMode,     VerticalFlip,    HorizontalFlip, MicrophoneSilence,
    Sensitivity, AntiFlicker,    ShotDirection,    Exposure,     ExposureMode,    Brightness,     Contrast,
    Sharpness,   Saturation,     WhitebalanceMode, Whitebalance, AccessPointMode,
};

constexpr devices::ModelRow<ConferenceCameraModel> kModels[] = {
    {28,
     {.videoModes = kKJ1Modes,
      .burst = kKJ1Burst,
      .zoom = true,
      .brightnessPercentSign = true,
      .bluetoothVersion = true,
      .manifest = {"KJ1/device_upgrade_KJ1.json", "Speaker/device_upgrade_KJ1.json"}}},
    // The Pro's firmware does not keep shot mode 8: the page moves it back to 4.
    {29,
     {.videoModes = kKJ1ProModes,
      .burst = kKJ1ProBurst,
      .accessPoint = true,
      .burstPauseMs = 10,
      .mutesFlipAtOnce = true,
      .shotModeRewrittenFrom = 8,
      .shotModeRewrittenTo = 4,
      .manifest = {"KJ1Pro/device_upgrade_KJ1Pro.json", "Speaker/device_upgrade_KJ1Pro.json"}}},
};

} // namespace

std::span<const devices::ModelRow<ConferenceCameraModel>> conferenceCameraModels()
{
    return kModels;
}

const ConferenceCameraModel& conferenceCameraModel(std::uint64_t type)
{
    return devices::modelOf(conferenceCameraModels(), type);
}

const ConferenceVideoMode* videoModeShowing(const ConferenceCameraModel& model, std::int64_t mode)
{
    const auto found = std::find_if(model.videoModes.begin(), model.videoModes.end(),
                                    [mode](const ConferenceVideoMode& option) { return option.mode == mode; });
    return found != model.videoModes.end() ? &*found : nullptr;
}

std::int64_t privacyMode(const ConferenceCameraModel& model)
{
    for (const ConferenceVideoMode& option : model.videoModes) {
        if (option.framing == ConferenceFraming::Privacy) return option.mode;
    }
    return -1;
}

} // namespace pages
