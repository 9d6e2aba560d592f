#include "pages/dongle/DongleModels.h"

namespace dongle {

namespace {

constexpr pages::ModelRow<DongleModel> kDongleModels[] = {
    {92, {.upgradeImage = "big_X30"}},
    {93, {.upgradeImage = "big_Dongle"}},
};

} // namespace

std::span<const pages::ModelRow<DongleModel>> dongleModels()
{
    return kDongleModels;
}

const DongleModel& dongleModel(std::uint64_t type)
{
    return pages::modelOf(dongleModels(), type);
}

} // namespace dongle
