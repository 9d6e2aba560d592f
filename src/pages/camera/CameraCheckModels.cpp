#include "pages/camera/CameraCheckModels.h"

namespace pages {

namespace {

// The W310 UVC page's types. The cameras with their own HHW module (60, 61) are checked only on a
// click; the older models only ever show the notice.
constexpr VersionStripModel kNoticeOnly{.automaticCheck = false, .noticeOnly = true, .manifest = {}};
constexpr VersionStripModel kNoticeOnlyRedPointOff{
    .automaticCheck = false, .noticeOnly = true, .redPointOff = true, .manifest = {}};

constexpr devices::ModelRow<VersionStripModel> kVersionStripModels[] = {
    {6, kNoticeOnly},
    {7, kNoticeOnlyRedPointOff},
    {8, kNoticeOnlyRedPointOff},
    {9, kNoticeOnlyRedPointOff},
    {10, kNoticeOnly},
    {11, kNoticeOnlyRedPointOff},
    {19, kNoticeOnly},
    {20, kNoticeOnlyRedPointOff},
    {31,
     {.versionFromThreeCharacters = true,
      .manifest = {"Y410/device_upgrade_Y410.json", "Speaker/device_upgrade_Y410.json"}}},
    {58, {}},
    {59, {}},
    {60, {.automaticCheck = false, .moduleVersion = true, .moduleSerial = true, .redPointOff = true, .manifest = {}}},
    {61, {.automaticCheck = false, .forcedRedPoint = true, .moduleSerial = true, .redPointOff = true, .manifest = {}}},
};

constexpr devices::ModelRow<W3202KCheckModel> kW3202KCheckModels[] = {
    {13, {.refused = true}},        {39, {.forcedRedPoint = true}}, {40, {.refused = true}},
    {41, {.refused = true}},        {42, {.refused = true}},        {43, {.refused = true}},
    {44, {.refused = true}},        {45, {.refused = true}},        {46, {.refused = true}},
    {47, {.refused = true}},        {49, {.forcedRedPoint = true}}, {50, {.refused = true}},
    {52, {.forcedRedPoint = true}}, {53, {.refused = true}},        {56, {.refused = true}},
    {57, {.refused = true}},
};

constexpr ManifestPaths kW3202KDefault{"W320_2K/device_upgrade_W320_2K_new.json",
                                       "software/W320_2K/device_upgrade_W320_2K.json"};
constexpr ManifestPaths kW172_4K{"Kestrova_device_json_3_0/device_upgrade_W172_4K.json",
                                 "device_software/W172/device_upgrade_W172_4K.json"};
constexpr ManifestPaths kW172_4KNew{"Kestrova_device_json_3_0/device_upgrade_W172_4K_NEW.json",
                                    "device_software/W172/device_upgrade_W172_4K_NEW.json"};

constexpr ManifestAddressRow kW3202KAddresses[] = {
    {.types = {14}, .paths = {"W320_2K_RK/device_upgrade_W320_2K_RK.json", "Speaker/device_upgrade_W320_2K_RK.json"}},
    {.types = {35, 36, 37}, .productId = 0x00A5, .orType = 36, .paths = kW172_4K},
    {.types = {35, 36, 37}, .productId = 0x00E5, .orType = 37, .paths = kW172_4KNew},
    {.types = {38, 39},
     .paths = {"Kestrova_device_json_3_0/device_upgrade_W172_4K_7605.json",
               "device_software/W172/device_upgrade_W172_4K_7605.json"}},
    {.types = {54},
     .paths = {"Kestrova_device_json_3_0/device_upgrade_W320_AF_FIC7605.json",
               "device_software/W320AF/device_upgrade_W320_AF_FIC7605.json"}},
    {.types = {51, 52},
     .paths = {"Kestrova_device_json_3_0/device_upgrade_Y430.json", "device_software/Y430/device_upgrade_Y430.json"}},
    {.types = {48, 49},
     .paths = {"Kestrova_device_json_3_0/device_upgrade_Y410_NEW.json", "W172/device_upgrade_Y410_NEW.json"}},
};

constexpr devices::ModelRow<TOFCheckModel> kTOFCheckModels[] = {
    {25, {.gateVersion = "1.1.6", .gateExemptVersion = "1.0.0"}},
    {32, {.plainOrderMinimum = "3.4.1"}},
    {33, {.checksAfterVersionReply = true}},
};

// The Y410 TOF manifest is every other type's. Type 25 takes the W340 Pro 4K manifest unless its
// product id names one of the other three.
constexpr ManifestPaths kTOFDefault{"Y410_TOF/device_upgrade_Y410_TOF.json", "Speaker/device_upgrade_Y410_TOF.json"};

constexpr ManifestAddressRow kTOFAddresses[] = {
    {.types = {15}, .paths = {"W320_4K/device_upgrade_W320_4K.json", "Speaker/device_upgrade_W320_4K.json"}},
    {.types = {25},
     .paths = {"Kestrova_device_json_3_0/device_upgrade_W340Pro_4K.json",
               "device_software/W340PRO/device_upgrade_W340Pro_4K.json"}},
    {.types = {25},
     .productId = 0x00B7,
     .paths = {"Kestrova_device_json_3_0/device_upgrade_W340Pro.json",
               "device_software/W340PRO/device_upgrade_W340Pro.json"}},
    {.types = {25},
     .productId = 0x00DC,
     .paths = {"Kestrova_device_json_3_0/device_upgrade_W340Pro_4K_V58.json",
               "device_software/W340PRO/device_upgrade_W340Pro_4K_V58.json"}},
    {.types = {25},
     .productId = 0x00DF,
     .paths = {"Kestrova_device_json_3_0/device_upgrade_W340Pro_V58.json",
               "device_software/W340PRO/device_upgrade_W340Pro_V58.json"}},
    {.types = {33},
     .paths = {"Kestrova_device_json_3_0/device_upgrade_Y480.json", "device_software/Y480/device_upgrade_Y480.json"}},
};

} // namespace

std::span<const devices::ModelRow<VersionStripModel>> versionStripModels()
{
    return kVersionStripModels;
}

const VersionStripModel& versionStripModel(std::uint64_t type)
{
    return devices::modelOf(versionStripModels(), type);
}

std::span<const devices::ModelRow<W3202KCheckModel>> w3202KCheckModels()
{
    return kW3202KCheckModels;
}

const W3202KCheckModel& w3202KCheckModel(std::uint64_t type)
{
    return devices::modelOf(w3202KCheckModels(), type);
}

ManifestPaths w3202KManifestPaths(std::uint64_t type, std::uint16_t productId)
{
    return resolveManifestPaths(kW3202KAddresses, kW3202KDefault, type, productId);
}

std::span<const devices::ModelRow<TOFCheckModel>> tofCheckModels()
{
    return kTOFCheckModels;
}

const TOFCheckModel& tofCheckModel(std::uint64_t type)
{
    return devices::modelOf(tofCheckModels(), type);
}

ManifestPaths tofManifestPaths(std::uint64_t type, std::uint16_t productId)
{
    return resolveManifestPaths(kTOFAddresses, kTOFDefault, type, productId);
}

} // namespace pages
