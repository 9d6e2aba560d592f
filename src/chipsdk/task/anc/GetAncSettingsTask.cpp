#include "chipsdk/task/anc/GetAncSettingsTask.h"

#include "chipsdk/command/anc/GetAncStatusCmd.h"
#include "chipsdk/command/anc/GetPassThruGainCmd.h"
#include "chipsdk/command/anc/ReadAncNvCmd.h"
#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/task/anc/AncFilter.h"

namespace chipsdk {

namespace {

// A gain in hundredths of a dB, as whole dB: the fraction dropped toward zero.
double wholeDb(int32_t hundredths)
{
    return static_cast<double>(hundredths / 100);
}

} // namespace

GetAncSettingsTask::GetAncSettingsTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_ANC_SETTINGS, "GetAncSettingsTask", kLowPriority, 1003)
{
}

unsigned int GetAncSettingsTask::queryCustomFilter(uint8_t filterCode)
{
    return AncFilter::filterOf(filterCode);
}

void GetAncSettingsTask::genTaskCmdList()
{
    addPacket(std::make_shared<GetAncStatusCmd>(mHandle), "GetAncStatusCmd", deviceRecipient());
    addPacket(std::make_shared<GetPassThruGainCmd>(mHandle), "GetPassThruGainCmd", deviceRecipient());
    addPacket(std::make_shared<ReadAncNvCmd>(mHandle), "ReadAncNvCmd", deviceRecipient());
}

std::shared_ptr<BaseMessage> GetAncSettingsTask::getResults()
{
    const auto status = answerBytes("GetAncStatusCmd");
    const auto passthrough = answerBytes("GetPassThruGainCmd");
    if (!status || status->empty() || !passthrough || passthrough->size() < 2)
        return failure("no noise-control status or pass-through gain");

    MarloAncSettings settings;
    settings.setAncPassthruFilter((*status)[0]);
    // Without its two gain bytes the status answer stands for the full noise-cancelling gain.
    settings.setAncGain(status->size() >= 3 ? wholeDb(signedWordAt(*status, 1)) : 100.0);
    settings.setPassthruGain(wholeDb(signedWordAt(*passthrough, 0)));
    settings.setFilter(queryCustomFilter((*status)[0]));
    settings.setGain(settings.queryGain(settings.getFilter()));
    const auto record = answerBytes("ReadAncNvCmd");
    if (record && !record->empty()) settings.setAncData(*record);
    AncDataMap::getInstance()->GetAncData(mHandle)->setAncSetting(settings);
    return this->record();
}

} // namespace chipsdk
