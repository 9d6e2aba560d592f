#include "chipsdk/task/relay_fota/DualQueryTask.h"

#include "chipsdk/command/fota/RcpFotaStart.h"
#include "chipsdk/command/fota/RcpGetAgentClientVersion.h"
#include "chipsdk/command/fota/RcpGetBattery.h"
#include "chipsdk/command/relay_fota/DualRcpQueryState.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

#include <algorithm>

namespace chipsdk {

namespace {

const char* const kAgentVersion = "READ_FW_VERSION";
const char* const kPartnerVersion = "READ_FW_VERSION_CLIENT";
const char* const kStates = "QUERY_FOTA_STATE";

std::string versionText(const std::vector<std::uint8_t>& bytes)
{
    // The version is a C text on the device: it ends at its first zero byte.
    return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
}

} // namespace

DualQueryTask::DualQueryTask(int handle, TaskEnum taskEnum, const std::string& className, Shape shape)
    : FotaTask(handle, taskEnum, className, 2), mShape(shape)
{
}

void DualQueryTask::registerHandleQueryActionCallback(std::function<void()> callback)
{
    mQueryActionCallback = std::move(callback);
}

bool DualQueryTask::partnerExists() const
{
    const auto device = DeviceRegistry::current()->GetHandlerByHandle(static_cast<unsigned short>(mHandle));
    return device && device->IsPartnerExisting();
}

void DualQueryTask::genTaskCmdList()
{
    const MarloCmdRecipient recipient = fotaRecipient();
    const auto data = fotaData();
    if (mShape.batteries) {
        auto agent = newPacket<RcpGetBattery>("GET_BATTERY", recipient);
        agent->mAgentClient = AgentClientEnum::AGENT;
        append(agent);
        // The partner's battery counts only when the update's target names it.
        if (data && data->mTargetDeviceRole == RECIPIENT_FOTA_PARTNER) {
            auto partner = newPacket<RcpGetBattery>("GET_BATTERY_CLIENT", recipient);
            partner->mAgentClient = AgentClientEnum::CLIENT;
            append(partner);
        }
    }
    if (mShape.versions) {
        auto agent = newPacket<RcpGetAgentClientVersion>(kAgentVersion, recipient);
        agent->mAgentClient = AgentClientEnum::AGENT;
        append(agent);
        mAskedPartnerVersion = partnerExists();
        if (mAskedPartnerVersion) {
            auto partner = newPacket<RcpGetAgentClientVersion>(kPartnerVersion, recipient);
            partner->mAgentClient = AgentClientEnum::CLIENT;
            append(partner);
        }
    }
    if (mShape.states) append(newPacket<DualRcpQueryState>(kStates, recipient, mShape.stateQueryFlags));
    if (mShape.start) {
        auto start = newPacket<RcpFotaStart>("START_FOTA", recipient, kFotaFrameFlags);
        start->mDual = true;
        append(start);
    }
}

std::shared_ptr<BaseMessage> DualQueryTask::getResults()
{
    auto record = std::make_shared<BaseMessage>();
    if (mShape.versions) {
        std::string text = versionText(answerBytesOf(kAgentVersion));
        if (mAskedPartnerVersion) {
            // Two appends: " " + a temporary trips a false -Wrestrict in GCC 12's string code at -O3.
            text += ' ';
            text += versionText(answerBytesOf(kPartnerVersion));
        }
        record->code = kCodeVersions;
        record->status = STATUS_SUCCESS;
        record->setText(text);
    }
    if (mShape.states) {
        const std::vector<std::uint8_t> states = answerBytesOf(kStates);
        const auto data = fotaData();
        if (data && states.size() >= 4) {
            data->mAgentFotaState = static_cast<std::uint32_t>(states[0] | states[1] << 8);
            data->mPartnerFotaState = static_cast<std::uint32_t>(states[2] | states[3] << 8);
        }
    }
    if (mShape.callsBack) runCallback(mQueryActionCallback);
    return record;
}

} // namespace chipsdk
