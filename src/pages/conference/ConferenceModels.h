#pragma once

#include "devices/conference/ConferenceCommands.h"
#include "devices/core/ModelTable.h"
#include "pages/common/ManifestPaths.h"

#include <cstdint>
#include <span>

// What the two conference camera pages (VXKJ1DetailView, VXKJ1ProDetailView) do differently per
// model: their video modes, whether the page has the field-of-view widget or the access-point
// section, the burst's pace, how the mute switches and value texts behave, the firmware versions
// compared and the manifest.
namespace pages {

// How a video mode frames the picture, which decides the controls it leaves usable.
enum class ConferenceFraming : std::uint8_t {
    Framed,     // panoramic frame, sensitivity and the mounting-angle dial work
    Horizontal, // framed, and the left and right pan buttons work
    Zoomed,     // the field-of-view slider and its reset work, the pan buttons once zoomed in
    Fixed,      // nothing but the mute switches
    Privacy,    // not even the mute switches
};

// One option of the video-mode pull-down: its text key, the command that chooses it (shot mode or
// shot direction) with its value, and the page's number for the mode.
struct ConferenceVideoMode {
    const char* key = "";
    conference::Setting command = conference::ShotMode;
    std::int64_t value = 0;
    std::int64_t mode = 0;
    ConferenceFraming framing = ConferenceFraming::Fixed;
};

struct ConferenceCameraModel {
    std::span<const ConferenceVideoMode> videoModes;
    // The settings the burst reads, in order.
    std::span<const conference::Setting> burst;
    // The field-of-view widget with its pan buttons (zoom and camera angle are read too).
    bool zoom = false;
    // The start-camera button, the access-point section, the device information, the serial
    // number read and the host notices (0 after the burst, 2 every second).
    bool accessPoint = false;
    // The pause after each of the burst's reads (0: back to back).
    std::int64_t burstPauseMs = 0;
    // The mute switches flip at once (else only the camera's reply moves them).
    bool mutesFlipAtOnce = false;
    // The brightness value text carries a "%".
    bool brightnessPercentSign = false;
    // A reported shot mode the camera must be moved off, and the one it is moved to.
    std::int64_t shotModeRewrittenFrom = -1;
    std::int64_t shotModeRewrittenTo = -1;
    // The version reply carries the Bluetooth part after the main part ("main/bluetooth").
    bool bluetoothVersion = false;
    ManifestPaths manifest;
};

std::span<const devices::ModelRow<ConferenceCameraModel>> conferenceCameraModels();
const ConferenceCameraModel& conferenceCameraModel(std::uint64_t type);

// The option that shows `mode`, or nullptr (a mode the pull-down has no option for).
const ConferenceVideoMode* videoModeShowing(const ConferenceCameraModel& model, std::int64_t mode);
// The mode the camera is in when it reports shot direction 2 (the privacy option's mode).
std::int64_t privacyMode(const ConferenceCameraModel& model);

} // namespace pages
