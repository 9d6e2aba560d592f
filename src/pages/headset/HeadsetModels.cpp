#include "pages/headset/HeadsetModels.h"

namespace headset {

namespace {

constexpr pages::ManifestPaths kEs18{"Es18/device_upgrade_Es18.json", "Speaker/device_upgrade_Es18.json"};

constexpr devices::ModelRow<HeadsetModel> kHeadsetModels[] = {
    {86,
     {.manifest = {"Es20/device_upgrade_Es20.json", "Speaker/device_upgrade_Es20.json"},
      .talkBackAndWear = true,
      .singlePartVersion = true}},
    {87,
     {.manifest = {"Es21/device_upgrade_Es21.json", "Speaker/device_upgrade_Es21.json"},
      .confirmationShowsVersions = true}},
    {88,
     {.manifest = {"Es252/device_upgrade_Es252.json", "Speaker/device_upgrade_Es252.json"},
      .confirmationShowsVersions = true}},
    {89, {.manifest = kEs18, .singlePartVersion = true}},
    {90,
     {.manifest = kEs18,
      .singlePartVersion = true,
      .versionFromSecondPart = true,
      .informationOnly = true,
      .copyName = "ES15"}},
};

} // namespace

std::span<const devices::ModelRow<HeadsetModel>> headsetModels()
{
    return kHeadsetModels;
}

const HeadsetModel& headsetModel(std::uint64_t type)
{
    return devices::modelOf(headsetModels(), type);
}

} // namespace headset
