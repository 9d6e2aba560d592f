#include "pages/camera/CameraPageModels.h"

#include <QString>

#include <limits>

namespace pages {
namespace {

using Row = devices::ModelRow<CameraPageModel>;

constexpr CameraPageModel kW310{};
constexpr CameraPageModel kW310Shown{.serialShown = true};
constexpr CameraPageModel kW310OldShown{.serialShown = true, .oldFirmwareCheck = true};
constexpr CameraPageModel kW310Old{.oldFirmwareCheck = true};
constexpr CameraPageModel kW310Guides{.serialShown = true, .viewfinderToPanel = true};
constexpr CameraPageModel kW2K{};
constexpr CameraPageModel kW2KBoot{.bootLoader = true};
constexpr CameraPageModel kW2KHid{.hidSerial = true};
constexpr CameraPageModel kW2KHidFullHD{.viewfinderToPanel = true, .hidSerial = true, .forcedFullHD = true};

constexpr Row kModels[] = {
    // Quasra page.
    {1, {.stripHidden = true}},
    {2, {}},
    {3, {.serialShown = true}},
    // W310 UVC page.
    {6, kW310Shown},
    {7, kW310OldShown},
    {8, kW310Old},
    {9, kW310OldShown},
    {10, kW310},
    {11, kW310Shown},
    {19, kW310},
    {20, kW310Shown},
    {31, kW310},
    {58, kW310Guides},
    {59, kW310Guides},
    {60, {.serialShown = true, .reopensCameraHandle = true, .viewfinderToPanel = true}},
    {61, {.stripOnly = true, .reopensCameraHandle = true}},
    // W320 UVC page.
    {12, {}},
    {16, {}},
    {17, {.serialShown = true}},
    {18, {.infoBlockGap = 0}},
    {23, {.earlyController = true}},
    {24, {.infoBlockGap = 24, .earlyController = true}},
    // W320 2K page.
    {13, kW2K},
    {14, kW2K},
    {35, {.hidSerial = true, .hidSerialFrom = "3.5.1"}},
    {36, kW2KBoot},
    {37, kW2KBoot},
    {38, kW2KHid},
    {39, kW2KBoot},
    {40, kW2K},
    {41, kW2K},
    {42, kW2K},
    {43, kW2KHid},
    {44, {.hidSerial = true, .hidSerialFrom = "3.6.0"}},
    {45, kW2K},
    {46, kW2KHid},
    {47, kW2KHidFullHD},
    {48, kW2KHidFullHD},
    {49, kW2KBoot},
    {50, kW2KHidFullHD},
    {51, kW2KHidFullHD},
    {52, kW2KBoot},
    {53, kW2KHid},
    {54, kW2KHid},
    {56, kW2KHid},
    {57, kW2KHid},
    // TOF page.
    {15, {.pageReadsSerial = true}},
    {25, {.earlyController = true, .pageReadsSerial = true, .imagePanelOnly = true}},
    {32, {}},
    {33,
     {.viewfinderToPanel = true,
      .forcedFullHD = true,
      .pageReadsSerial = true,
      .pageReadsVersion = true,
      .resolutionChoice = true}},
};

} // namespace

std::span<const devices::ModelRow<CameraPageModel>> cameraPageModels()
{
    return kModels;
}

const CameraPageModel& cameraPageModel(std::uint64_t type)
{
    return devices::modelOf(cameraPageModels(), type);
}

bool isOldCameraFirmware(const QString& version)
{
    qint64 v = 0;
    for (const QChar c : version) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10) break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v / 100 <= 1 && (v / 10) % 10 == 0 && v % 10 <= 6;
}

} // namespace pages
