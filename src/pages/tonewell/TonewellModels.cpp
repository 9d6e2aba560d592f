/*
 * Holds a compile-time table, keyed by device type, that tells the speakerphone page which
 * sections to build, how to judge firmware and which pictures follow the direction light. The page
 * reaches its row through tonewellModel, which searches the span that tonewellModels gives out.
 * The rows are constants, so nothing here changes at run time and no call has to come first.
 */
#include "pages/tonewell/TonewellModels.h"

namespace pages {

namespace {

using Source = TonewellCheckPolicy::Source;

constexpr ManifestPaths kQ10PlusManifest{"Kestrova_device_json_3_0/device_upgrade_Q10_Plus_TN.json",
                                         "Q10_Plus_TN/device_upgrade_Q10_Plus_TN.json"};
constexpr TonewellCheckPolicy::Model kConfiguration{.source = Source::Configuration};

// An information-only model: judged with zero versions by its sibling's configuration.
constexpr TonewellCheckPolicy::Model sibling(std::uint16_t productId)
{
    // Type 75 passes 0x0106, so its check carries that product id and the zeroVersions mark. Its
    // page reads no versions from the device that could be compared instead.
    return {.source = Source::Configuration, .configurationProductId = productId, .zeroVersions = true};
}

// A field that a row leaves out keeps its default from TonewellModel: type 74 names no light
// pictures, so both stay nullptr.
constexpr devices::ModelRow<TonewellModel> kModels[] = {
    {64,
     {.layout = TonewellLayout::SettingsWithBluetooth,
      .check = {.source = Source::Manifest, .manifest = kQ10PlusManifest}}},
    // Offered its firmware after every manifest reply: it never tells its versions.
    {65,
     {.layout = TonewellLayout::InformationOnly,
      .check = {.source = Source::Manifest, .manifest = kQ10PlusManifest, .alwaysOffered = true}}},
    // The Q13A has no firmware check here.
    {70, {.layout = TonewellLayout::Settings}},
    {74, {.layout = TonewellLayout::SettingsWithBluetooth, .check = kConfiguration}},
    {75, {.layout = TonewellLayout::InformationOnly, .check = sibling(0x0106)}},
    {78, {.layout = TonewellLayout::SettingsWithBluetooth, .check = kConfiguration}},
    {79, {.layout = TonewellLayout::InformationOnly, .check = sibling(0x0107)}},
    {80,
     {.layout = TonewellLayout::SettingsWithBluetoothAndLight,
      .check = kConfiguration,
      .lightOnImage = "Q14_TNP_Light_on",
      .lightOffImage = "Q14_TNP_Light_off"}},
    {81, {.layout = TonewellLayout::InformationOnly, .check = sibling(0x010B)}},
    {82,
     {.layout = TonewellLayout::SettingsWithBluetoothAndLight,
      .check = kConfiguration,
      .lightOnImage = "Q17_TNP_Light_on",
      .lightOffImage = "Q17_TNP_Light_off"}},
    {83, {.layout = TonewellLayout::InformationOnly, .check = sibling(0x010E)}},
    {84,
     {.layout = TonewellLayout::SettingsWithBluetoothAndLight,
      .check = kConfiguration,
      .lightOnImage = "Q14_MAX_TNP_Light_on",
      .lightOffImage = "Q14_MAX_TNP_Light_off"}},
    {85, {.layout = TonewellLayout::InformationOnly, .check = sibling(0x010D)}},
};

} // namespace

std::span<const devices::ModelRow<TonewellModel>> tonewellModels()
{
    // The array has static storage, so the span stays valid for the whole run.
    return kModels;
}

const TonewellModel& tonewellModel(std::uint64_t type)
{
    return devices::modelOf(tonewellModels(), type);
}

} // namespace pages
