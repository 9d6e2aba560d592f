#pragma once

#include "devices/core/ModelTable.h"

#include <cstdint>
#include <span>
#include <vector>

// What the image-settings panel (VXDeviceDetailVideoView) does differently per camera model: the
// rows it builds, its exposure steps and angle labels, which settings it reads over which
// channel, and the few per-model write rules. One row per device type that differs from the
// common rows; a type the table does not list gets the default-made facts: the common rows only
// (title, anti-flicker, brightness, contrast, sharpness, saturation, white balance, Reset), the
// Custom filter and no exposure table.
//
// Threads: constant; any thread.
namespace panels {

// The exposure-time steps a model's exposure slider walks through (units of 100 µs).
enum class ExposureSteps : std::uint8_t { None, Standard, ShortRange, LongRange };

// The items of the filter pull-down: the three looks, or the camera's own styles (the camera
// keeps the chosen style itself and reports it over HID).
enum class FilterItems : std::uint8_t { Looks, CameraStyles };

// Where Reset takes the image sliders' values from.
enum class ResetSliders : std::uint8_t { SliderDefaults, TableRow, CameraDefaults };

// The vendor register step that opens the camera's image registers before a load pass.
enum class RegisterStep : std::uint8_t { None, W110, W1102K, HHW };

struct VideoPanelModel {
    // ---- rows ----
    bool focus = false;
    bool upperZoom = false;
    bool lowerZoom = false;
    bool zoomNotice = false; // a notice tip beside the field-of-view title
    const char* angleMin = nullptr;
    const char* angleMid = nullptr;
    const char* angleMax = nullptr;
    bool filterRow = false;
    FilterItems filterItems = FilterItems::Looks;
    ExposureSteps exposure = ExposureSteps::None; // the exposure row exists exactly with a table
    bool locks = false;                           // exposure and white-balance lock buttons
    bool noSharpness = false;
    bool hue = false;
    bool saveCancel = false;

    // ---- reading ----
    bool hid = false;                    // read and written over the vendor HID commands as well
    bool hidExposure = false;            // exposure and its mode are written over HID, not UVC
    bool exposureRead = false;           // UVC exposure read on every pass
    bool exposureReadWhileShown = false; // ... only while the exposure row is shown
    bool fixedExposureDefault = false;   // the exposure default is taken as 312, whatever is reported
    bool zoomRead = false;
    std::int32_t zoomCap = 0;       // the zoom read is capped (and written back) at this value; 0: none
    bool confirmedSnapshot = false; // each pass stores the sliders as the confirmed state
    bool snapshotHue = false;
    bool customCapture = false;          // each pass stores the sliders as the Custom preset
    bool customCaptureFirstLoad = false; // ... on the first pass only
    bool cameraFilter = false;           // the camera keeps the filter itself (VideoFilter, CustomMode replies)
    bool pexonDefaultPowerLine = false;  // the default anti-flicker comes from the chip's register
    bool hidExposureMode = false;        // burst A: exposure mode, exposure, filter, default anti-flicker
    bool hidLocks = false;               // burst B: white-balance and exposure lock states
    bool hidLocksWhileShown = false;     // ... only while the exposure row is shown
    bool focusLock = false;              // burst D and the focus lock writes

    // ---- register steps (asked by the device record's own type) ----
    RegisterStep registerStep = RegisterStep::None;
    // The registers are opened only for versions before this text (plain character order);
    // nullptr: always.
    const char* openRegistersBefore = nullptr;
    // The auto-exposure register is read for versions from this text on; nullptr: never.
    const char* aeRegisterFrom = nullptr;

    // ---- writing ----
    bool snapWhiteBalance = false;            // white balance written in whole percent steps of its range
    bool whiteBalanceSilentUnderAuto = false; // no white-balance write while automatic is on

    // ---- the setting memory: presets, Reset, Save and Cancel ----
    bool customFromDefaults = false; // Custom without a stored preset starts at the camera's defaults
    bool presetExposure = false;     // a preset runs with automatic exposure; Custom with its own
    bool presetExposureWhileShown = false;
    bool presetLocks = false; // the locks are usable under Custom only
    bool presetLocksWhileShown = false;
    std::uint16_t autoWbOffUnlessProduct = 0; // a preset turns automatic white balance off, except on this product
    bool userExposureIsCustom = false;        // manual exposure read from the camera means Custom
    bool presetMatch = false;                 // the values read are matched against the presets
    bool standardFromDefaults = false;        // the standard look is the camera's own defaults
    bool standardAllowed = false;             // a match with the standard look stays standard
    bool matchExposure = false;               // matching also sets the exposure controls
    bool matchLocks = false;                  // ... and the locks
    bool resetLocks = false;                  // Reset releases both locks
    bool resetLocksWhileShown = false;
    ResetSliders resetSliders = ResetSliders::SliderDefaults;
    bool resetExposureCycle = false; // Reset writes the default exposure manually, then goes automatic
    bool resetExposure = false;      // Reset writes the default exposure, then goes automatic
    bool resetExposureWhileShown = false;
    bool resetZoom = false;             // Reset writes the widest field of view
    bool powerLineFromCode = false;     // the default anti-flicker is the device's code (1: 50 Hz)
    bool resetAutoWhiteBalance = false; // Reset ends with automatic white balance
    bool resetRereads = false;          // Reset ends with a fresh read instead of the defaults
    bool resetConfirms = true;          // Reset's result becomes the confirmed state
    bool confirmStandardFromDefaults = false;
    bool aeRegisterOnSave = false;    // Save writes the automatic-exposure register
    bool cancelWritesSliders = false; // Cancel writes the sliders back without a filter row
    bool orientationAlert = false;    // Reset warns that the picture orientation goes back too
};

// The facts of `type` (the common rows for a type the table does not list).
const VideoPanelModel& videoPanelModel(std::uint64_t type);
// Every type the table lists.
std::vector<std::uint64_t> videoPanelModelTypes();
// The exposure-time steps of a table, ascending (empty for None).
std::span<const std::int32_t> exposureSteps(ExposureSteps steps);

} // namespace panels
