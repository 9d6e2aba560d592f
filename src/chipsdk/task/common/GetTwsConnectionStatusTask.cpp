#include "chipsdk/task/common/GetTwsConnectionStatusTask.h"

#include "chipsdk/command/common/GetAvaDstCmd.h"
#include "chipsdk/command/fota/RcpCheckConnState.h"
#include "chipsdk/task/common/PartnerRelayStep.h"

namespace chipsdk {

namespace {

// The connected device type of a headset behind a dongle, whose partner link is checked first.
constexpr int kDongleConnection = 2;

} // namespace

GetTwsConnectionStatusTask::GetTwsConnectionStatusTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_TWS_CONNECT_STATUS, "CheckPartnerExistenceTask", kHighPriority, 1009)
{
}

GetTwsConnectionStatusTask::~GetTwsConnectionStatusTask()
{
    mMmiStateAction = nullptr;
}

void GetTwsConnectionStatusTask::genTaskCmdList()
{
    const auto found = device();
    if (found && found->GetConnectedDeviceType() == kDongleConnection) {
        auto state = std::make_shared<RcpCheckConnState>(mHandle);
        state->mMaxRetry = 1;
        addPacket(state, kStateTag, RECIPIENT_LOCAL);
    }
    addPacket(std::make_shared<GetAvaDstCmd>(mHandle), kRelayTag, deviceRecipient());
}

std::shared_ptr<BaseMessage> GetTwsConnectionStatusTask::getResults()
{
    const auto entries = answerBytes(kRelayTag);
    const bool found = PartnerRelayStep::apply(mHandle, entries.value_or(std::vector<uint8_t>()));
    auto message = record(found ? 1.0 : 0.0);
    const auto state = answerBytes(kStateTag);
    if (mMmiStateAction && state && !state->empty()) mMmiStateAction((*state)[0]);
    return message;
}

} // namespace chipsdk
