#pragma once

#include "devices/core/ModelTable.h"
#include "pages/common/ManifestPaths.h"

#include <span>

// The per-type facts of the self-contained webcam pages (W310, W350, Borealis, W330, W330L).
namespace pages {

struct WebcamPageModel {
    // The firmware manifest below the test and the production manifest server.
    ManifestPaths manifest;
    // A camera reporting exactly this version is never checked nor offered firmware.
    const char* uncheckedVersion = nullptr;
    // The update button honours "KestrovaSupportUnlimitedUpgrade", and the development mode
    // stands in for the manifest server (pages that also check by themselves).
    bool clickHonoursUnlimited = false;
    bool developmentMode = false;
    // Rows of the Borealis column: the privacy switch, the autofocus row, the slider-only zoom
    // widget (else the full widget without its own reset).
    bool privacyRow = false;
    bool autoFocusRow = false;
    bool sliderOnlyZoom = false;
    // The camera reports and takes its flips the other way round.
    bool invertedFlips = false;
    // The custom filter starts from the W330 preset table (else the default one).
    bool w330Filters = false;
    // Pan and tilt go off while the zoom stands at its minimum.
    bool panOffAtZoomMinimum = false;
};

std::span<const devices::ModelRow<WebcamPageModel>> webcamPageModels();
const WebcamPageModel& webcamPageModel(std::uint64_t type);

} // namespace pages
