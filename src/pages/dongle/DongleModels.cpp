/*
 * Holds the per-model differences of the audio adapters in one constant table keyed by type
 * number, which dongleModel() searches through devices::modelOf().
 */
#include "pages/dongle/DongleModels.h"

namespace dongle {

namespace {

// A field left out keeps its DongleModel default, so type 94 has no image, minimum or blocked
// version. Designated initialisers must follow the order in which DongleModel declares its fields.
constexpr devices::ModelRow<DongleModel> kDongleModels[] = {
    {92,
     {.upgradeImage = "big_X30",
      .manifest = {"Dongle/X30/device_upgrade_N_Dongle.json", "Speaker/device_upgrade_N_Dongle.json"},
      .updateMinimum = "1.5.6"}},
    {93,
     {.upgradeImage = "big_Dongle",
      .manifest = {"Kestrova_device_json_3_0/device_upgrade_Dongle_Es18.json",
                   "device_software/Dongle/device_upgrade_Dongle_Es18.json"}}},
    {94,
     {.manifest = {"Kestrova_device_json_3_0/device_upgrade_X30_RAVUVO.json",
                   "device_software/Dongle/device_upgrade_X30_RAVUVO.json"}}},
    {95,
     {.manifest = {"Kestrova_device_json_3_0/device_upgrade_X35.json",
                   "device_software/Dongle/device_upgrade_X35.json"}}},
    {96,
     {.manifest = {"Kestrova_device_json_3_0/device_upgrade_X35_REZ.json",
                   "device_software/Dongle/X35_REZ/device_upgrade_X35_REZ.json"},
      .blockedVersion = "0.2.0"}},
    {97,
     {.manifest = {"Kestrova_device_json_3_0/device_upgrade_X35_ZOOM.json",
                   "device_software/Dongle/X35_ZOOM/device_upgrade_X35_ZOOM.json"}}},
};

} // namespace

std::span<const devices::ModelRow<DongleModel>> dongleModels()
{
    // The span refers to the table itself, which has static storage, so it stays valid after the
    // call.
    return kDongleModels;
}

const DongleModel& dongleModel(std::uint64_t type)
{
    return devices::modelOf(dongleModels(), type);
}

} // namespace dongle
