#pragma once

#include "devices/core/ModelTable.h"
#include "pages/common/ManifestPaths.h"

#include <QString>

#include <cstdint>
#include <span>

// The per-type facts of the page-side firmware check, one table per holder: the version strip of
// the UVC webcam pages, the W320 2K page and the TOF page. The manifest address tables are ordered
// rule lists (a row may hold for a product id), every other fact a model row per type.
namespace pages {

// The version strip (VXDeviceDetailVersionView) and the UVC webcam page that sets its address.
struct VersionStripModel {
    // setDevice() checks at once.
    bool automaticCheck = true;
    // A click shows the newest-version notice without asking the server.
    bool noticeOnly = false;
    // The red point is lit after every reply, whatever the manifest says.
    bool forcedRedPoint = false;
    // The HHW camera module: the version text reads as digit, digit, two digits ("1234" is
    // 1.2.34); the manifest is judged by its deny rules and the dotted comparison.
    bool moduleVersion = false;
    // The serial number is the module's own, read from the camera (with its board code).
    bool moduleSerial = false;
    // The current version is the first three characters of the device's version text, dotted.
    bool versionFromThreeCharacters = false;
    // The UVC webcam page turns the red point off instead of setting an address.
    bool redPointOff = false;
    // The UVC webcam page's manifest address (none for most types).
    ManifestPaths manifest;
};
std::span<const devices::ModelRow<VersionStripModel>> versionStripModels();
const VersionStripModel& versionStripModel(std::uint64_t type);

// The W320 2K page (VXW3202KDetailView).
struct W3202KCheckModel {
    // The page never offers firmware: nothing is sent, the red point stays off.
    bool refused = false;
    // Any parsed manifest lights the red point, whatever the versions.
    bool forcedRedPoint = false;
};
std::span<const devices::ModelRow<W3202KCheckModel>> w3202KCheckModels();
const W3202KCheckModel& w3202KCheckModel(std::uint64_t type);
// The page's manifest address for a device: its default row, replaced by every later row that holds.
ManifestPaths w3202KManifestPaths(std::uint64_t type, std::uint16_t productId);

// The TOF page (VXY410TOFDetailView).
struct TOFCheckModel {
    // Red point off again when the page's version is below this text in plain character order.
    const char* plainOrderMinimum = nullptr;
    // Red point off again when this version is bigger than or equal to the page's version
    // (VXUtils order), unless the page's version equals `gateExemptVersion`.
    const char* gateVersion = nullptr;
    const char* gateExemptVersion = nullptr;
    // The page checks once the device's version reply has arrived, not when it gets the device.
    bool checksAfterVersionReply = false;
};
std::span<const devices::ModelRow<TOFCheckModel>> tofCheckModels();
const TOFCheckModel& tofCheckModel(std::uint64_t type);
// The page's manifest address, worked out anew at every check.
ManifestPaths tofManifestPaths(std::uint64_t type, std::uint16_t productId);

} // namespace pages
