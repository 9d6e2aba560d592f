#pragma once

#include "devices/core/ModelTable.h"

#include <cstdint>
#include <vector>

// What the camera-functions panel (VXDeviceDetailCameraView) does differently per camera model:
// the rows it builds, how its flip switches reach the camera, which device family its vendor
// commands go to, and which steps its reset takes. A type the table does not list gets the
// default-made facts: the "Camera" heading, the privacy row, the flip rows written as "roll-abs"
// bits, and the bottom line.
//
// Threads: constant; any thread.
namespace panels {

// How the two flip switches reach the camera.
enum class FlipEncoding : std::uint8_t {
    RollBits,     // "roll-abs": bit 0 horizontal, bit 1 vertical
    RollSwapped,  // "roll-abs": 1 horizontal, 3 vertical, 2 both
    IrisBits,     // "iris-abs": bit 0 horizontal, bit 1 vertical
    VendorCommand // the vendor HID flip commands, one per switch
};

// The vendor command family of the camera, if the panel speaks to it over HID.
enum class CameraCommands : std::uint8_t { None, Webcam, Conference };

struct CameraPanelModel {
    // ---- rows ----
    bool noiseReduction = false;
    bool noPrivacy = false;
    bool backlight = false;
    bool hdrAndCustomMode = false;
    bool viewfinder = false;
    bool meteringAndFocusArea = false;
    bool orientation = false;
    // ---- behaviour ----
    FlipEncoding flips = FlipEncoding::RollBits;
    CameraCommands commands = CameraCommands::None;
    // ---- reset ----
    bool resetBacklight = false;
    bool resetNoiseReductionOff = false; // every other model ends with noise reduction on
    bool resetViewfinder = false;
};

const CameraPanelModel& cameraPanelModel(std::uint64_t type);
std::vector<std::uint64_t> cameraPanelModelTypes();

} // namespace panels
