#pragma once

#include "devices/core/ModelTable.h"

#include <QString>

#include <cstdint>
#include <span>

// What the panel-based camera pages (the W310 UVC, W320 UVC, Quasra, W320 2K and TOF pages) do
// differently per model. The version strip's own facts (manifest, red point) stay in
// FirmwareCheckModels; these are the pages' layout and device rules.
namespace pages {

struct CameraPageModel {
    // The version strip's serial-number line is shown.
    bool serialShown = false;
    // W310 UVC: the page holds only the version strip (no panels, no preview) and its column ends
    // 480 below it.
    bool stripOnly = false;
    // W310 UVC: old firmware hides the camera-functions panel (see hidesCameraPanel()).
    bool oldFirmwareCheck = false;
    // W310 UVC: the camera's chip handle is opened afresh before the strip reads through it.
    bool reopensCameraHandle = false;
    // The viewfinder overlay is handed to the camera-functions panel.
    bool viewfinderToPanel = false;
    // Quasra: the separator and the strip are hidden, the column ends under the image panel.
    bool stripHidden = false;
    // W320 UVC: the device-information block, its separator this far below the image panel.
    int infoBlockGap = -1;
    // W320 UVC / TOF: the UVC controller is looked up when the page gets its device.
    bool earlyController = false;
    // W320 2K: a camera in its boot loader: no panels, the column ends 480 below the version line.
    bool bootLoader = false;
    // W320 2K: the serial number is asked for over HID (from `hidSerialFrom` on, when set); below
    // that version the exposure and white-balance locks are trimmed.
    bool hidSerial = false;
    const char* hidSerialFrom = nullptr;
    // The capture is forced to 1920 × 1080 at 30 frames per second once it opens.
    bool forcedFullHD = false;
    // TOF: the page reads the serial number itself over HID; its line stays hidden until then.
    bool pageReadsSerial = false;
    // TOF: the page reads the firmware version over HID and hands other replies to the panels.
    bool pageReadsVersion = false;
    // TOF: the camera-functions panel offers the capture resolution.
    bool resolutionChoice = false;
    // TOF: only the image-settings panel, no camera-functions panel.
    bool imagePanelOnly = false;
};

std::span<const devices::ModelRow<CameraPageModel>> cameraPageModels();
const CameraPageModel& cameraPageModel(std::uint64_t type);

// The old-firmware rule: v, the leading decimal number of the version text (0 without digits),
// is old when v / 100 <= 1, (v / 10) % 10 == 0 and v % 10 <= 6.
bool isOldCameraFirmware(const QString& version);

} // namespace pages
