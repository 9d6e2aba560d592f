#include "chipsdk/task/common/GetLEATwsConnectionStatusTask.h"

#include "chipsdk/command/common/GetAvaDstCmd.h"
#include "chipsdk/task/common/GetLEAConnectionStatusTask.h"
#include "chipsdk/task/common/GetTwsConnectionStatusTask.h"
#include "chipsdk/task/common/PartnerRelayStep.h"

namespace chipsdk {

namespace {

constexpr int kDongleConnection = 2;

} // namespace

GetLEATwsConnectionStatusTask::GetLEATwsConnectionStatusTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_TWS_CONNECT_STATUS, "GetLEATwsConnectionStatusTask", kHighPriority, 1009)
{
}

void GetLEATwsConnectionStatusTask::genTaskCmdList()
{
    const auto found = device();
    if (found && found->GetConnectedDeviceType() == kDongleConnection)
        addPacket(GetLEAConnectionStatusTask::makeRemoteDeviceCheck(mHandle), GetLEAConnectionStatusTask::kCheckTag,
                  RECIPIENT_LOCAL);
    addPacket(std::make_shared<GetAvaDstCmd>(mHandle), GetTwsConnectionStatusTask::kRelayTag, deviceRecipient());
}

std::shared_ptr<BaseMessage> GetLEATwsConnectionStatusTask::getResults()
{
    const auto entries = answerBytes(GetTwsConnectionStatusTask::kRelayTag);
    return record(PartnerRelayStep::apply(mHandle, entries.value_or(std::vector<uint8_t>())) ? 1.0 : 0.0);
}

} // namespace chipsdk
