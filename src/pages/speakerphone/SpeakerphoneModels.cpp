#include "pages/speakerphone/SpeakerphoneModels.h"

namespace pages {

namespace {

constexpr devices::ModelRow<SpeakerphoneModel> kModels[] = {
    {62,
     {.manifest = {"Q10/device_upgrade_Q10.json", "Speaker/device_upgrade_Q10.json"},
      .lightOnImage = "light_q10_on",
      .lightOffImage = "light_q10_off"}},
    {63,
     {.defaultName = "Talkdeck Q10 Plus",
      .manifest = {"Q10PLUS/device_upgrade_Q10PLUS.json", "Speaker/device_upgrade_Q10PLUS.json"},
      // The Q10 Plus window shows the Q14 Max picture.
      .upgradeImage = "big_Q14Max"}},
    {67,
     {.manifest = {"Q14MAX/device_upgrade_Q14Max.json", "Speaker/device_upgrade_Q14Max.json"},
      // Older firmware keeps nine characters of a name.
      .shortNameBefore = "0.2.9/0.3.0",
      .shortNameLimit = 9,
      .upgradeImage = "big_Q14Max"}},
    // A Q13A that has not told its version is offered its firmware without a way back.
    {69,
     {.manifest = {"Q13A/device_upgrade_Q13A.json", "Speaker/device_upgrade_Q13A.json"},
      .lightOnImage = "light_q15_on",
      .lightOffImage = "light_q15_off",
      .offersFirmwareWithoutVersion = true}},
    {71,
     {.defaultName = "Talkdeck Q17",
      .manifest = {"Q17/device_upgrade_Q17_new.json", "Speaker/device_upgrade_Q17_new.json"},
      .upgradeImage = "big_Q17"}},
    // The Selka Plus's main part is the additional main-chip image; one early release is never
    // offered firmware by the page.
    {77,
     {.defaultName = "Talkdeck Selka Plus",
      .namePrefix = "VOCTA ",
      .manifest = {"SelkaPlus/device_upgrade_SelkaPlus_new.json", "Speaker/device_upgrade_SelkaPlus_new.json"},
      .mainVersionField = "kernelAdd_version",
      .blockedVersion = "0.1.9/0.2.1"}},
};

} // namespace

std::span<const devices::ModelRow<SpeakerphoneModel>> speakerphoneModels()
{
    return kModels;
}

const SpeakerphoneModel& speakerphoneModel(std::uint64_t type)
{
    return devices::modelOf(speakerphoneModels(), type);
}

} // namespace pages
