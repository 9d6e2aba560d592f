#include "chipsdk/task/anc/SetAncSettingsTask.h"

#include "chipsdk/command/anc/SaveAncNvCmd.h"
#include "chipsdk/command/anc/SetAncOffCmd.h"
#include "chipsdk/command/anc/SetAncOnCmd.h"
#include "chipsdk/command/anc/SetAncPassThruGainCmd.h"
#include "chipsdk/command/mmi/ReclaimMmiNvKeyCmd.h"
#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/records/anc/AncGain.h"
#include "chipsdk/task/anc/AncFilter.h"

namespace chipsdk {

namespace {

// The space the device reclaims before it stores the noise-control record.
constexpr unsigned int kReclaimSize = 6;

} // namespace

SetAncSettingsTask::SetAncSettingsTask(int handle, const MarloAncSettings& settings, bool isSaveToNv)
    : SettingsTask(handle, TaskEnum::SET_ANC_SETTINGS, "SetAncSettingsTask", kHighPriority, 1003),
      mIsSaveToNv(isSaveToNv),
      mAncSettings(settings)
{
}

int SetAncSettingsTask::queryMarloFilterAndSetSetting(int filter)
{
    const auto data = AncDataMap::getInstance()->GetAncData(mHandle);
    MarloAncSettings stored = data->getAncSetting();
    const auto number = static_cast<unsigned int>(filter);
    const uint8_t code = AncFilter::deviceCode(number);
    double gain = 0.0;
    if (code != 0 && AncFilter::usesPassthroughGain(number)) {
        gain = mAncSettings.getPassthruGain();
        stored.setPassthruGain(gain);
    } else if (code != 0) {
        gain = mAncSettings.getAncGain();
        stored.setAncGain(gain);
    }
    stored.setAncPassthruFilter(code);
    stored.setGain(gain);
    stored.setFilter(number);
    data->setAncSetting(stored);
    return code;
}

void SetAncSettingsTask::genTaskCmdList()
{
    mMarloFilter = queryMarloFilterAndSetSetting(static_cast<int>(mAncSettings.getFilter()));
    if (mMarloFilter == 0) {
        addPacket(std::make_shared<SetAncOffCmd>(mHandle), "SetAncOffCmd", deviceRecipient());
        return;
    }
    const double gain = AncDataMap::getInstance()->GetAncData(mHandle)->getAncSetting().getGain();
    addPacket(std::make_shared<SetAncOnCmd>(mHandle, static_cast<unsigned char>(mMarloFilter),
                                            static_cast<unsigned char>(mAncSettings.getAncMode())),
              "SetAncOnCmd", deviceRecipient());
    addPacket(std::make_shared<SetAncPassThruGainCmd>(mHandle, AncGain::toChipValue(gain)), "SetAncPassThruGainCmd",
              deviceRecipient());
    if (!mIsSaveToNv) return;
    // The record is built from the settings just stored (and the ANC mode they held before).
    addPacket(std::make_shared<ReclaimMmiNvKeyCmd>(mHandle, kReclaimSize), "ReclaimMmiNvKeyCmd", deviceRecipient());
    addPacket(std::make_shared<SaveAncNvCmd>(mHandle), "SaveAncNvCmd", deviceRecipient());
    if (isPartnerExisting()) {
        addPacket(std::make_shared<ReclaimMmiNvKeyCmd>(mHandle, kReclaimSize), "ReclaimMmiNvKeyCmd_Partner",
                  RECIPIENT_REMOTE_PARTNER);
        addPacket(std::make_shared<SaveAncNvCmd>(mHandle), "SaveAncNvCmd_Partner", RECIPIENT_REMOTE_PARTNER);
    }
}

} // namespace chipsdk
