#include "chipsdk/task/common/CheckPartnerExistenceTask.h"

#include "chipsdk/command/common/GetAvaDstCmd.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

namespace chipsdk {

namespace {

const char* const kTag = "GET_TWS_CONNECT_STATUS";

MarloCmdRecipient routeOf(int handle)
{
    const auto data = FotaDataMap::getInstance()->GetFotaData(static_cast<short>(handle));
    return data ? data->mCmdRecipient.load() : RECIPIENT_LOCAL;
}

} // namespace

CheckPartnerExistenceTask::CheckPartnerExistenceTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_TWS_CONNECT_STATUS, "CheckPartnerExistenceTask", kHighPriority, kCode),
      mFotaRecipient(routeOf(handle))
{
}

void CheckPartnerExistenceTask::genTaskCmdList()
{
    addPacket(std::make_shared<GetAvaDstCmd>(mHandle), kTag, mFotaRecipient);
}

std::shared_ptr<BaseMessage> CheckPartnerExistenceTask::getResults()
{
    const std::vector<uint8_t> entries = answerBytes(kTag).value_or(std::vector<uint8_t>{});
    // The destination type that leads to the partner depends on how the agent is reached now.
    const MarloCmdRecipient route = routeOf(mHandle);
    const int wanted = route == RECIPIENT_LOCAL ? 0x00 : route == RECIPIENT_REMOTE ? 0x05 : -1;
    bool found = false;
    for (std::size_t at = 0; at + 1 < entries.size(); at += 2) {
        if (entries[at] != wanted) continue;
        DeviceRegistry::current()->SetRelayDst(MarloRelayDst(entries[at], entries[at + 1]));
        found = true;
        break;
    }
    if (const auto writable = settingsDevice()) writable->SetPartnerExisting(found);
    return record(found ? 1.0 : 0.0);
}

} // namespace chipsdk
