#include "chipsdk/task/fota/FotaStateQueryTask.h"

#include "chipsdk/command/fota/RcpFotaQueryState.h"
#include "chipsdk/command/fota/RcpFotaStart.h"
#include "chipsdk/command/fota/RcpGetAgentClientVersion.h"

#include <algorithm>

namespace chipsdk {

namespace {

const char* const kVersionTag = "READ_AGENT_FW_VERSION";
const char* const kStateTag = "QUERY_FOTA_STATE";
const char* const kStartTag = "START_FOTA";

} // namespace

FotaStateQueryTask::FotaStateQueryTask(int handle, TaskEnum taskEnum, const std::string& className, Shape shape)
    : FotaTask(handle, taskEnum, className, 2), mShape(shape)
{
}

FotaStateQueryTask::~FotaStateQueryTask() = default;

void FotaStateQueryTask::registerHandleQueryActionCallback(std::function<void()> callback)
{
    mQueryActionCallback = std::move(callback);
}

void FotaStateQueryTask::genTaskCmdList()
{
    const MarloCmdRecipient recipient = fotaRecipient();
    if (mShape.readVersion) {
        auto version = newPacket<RcpGetAgentClientVersion>(kVersionTag, recipient);
        version->mAgentClient = AgentClientEnum::AGENT;
        append(version);
    }
    append(newPacket<RcpFotaQueryState>(kStateTag, recipient, mShape.stateQueryFlags));
    if (mShape.startFota) {
        auto start = newPacket<RcpFotaStart>(kStartTag, recipient, kFotaFrameFlags);
        start->mDual = false;
        append(start);
    }
}

std::shared_ptr<BaseMessage> FotaStateQueryTask::getResults()
{
    auto record = std::make_shared<BaseMessage>();
    if (mShape.readVersion) {
        const std::vector<std::uint8_t> version = answerBytesOf(kVersionTag);
        // The version is a C text on the device: it ends at its first zero byte.
        const auto end = std::find(version.begin(), version.end(), std::uint8_t{0});
        record->code = kCodeVersion;
        record->status = STATUS_SUCCESS;
        record->setText(std::string(version.begin(), end));
    }
    const std::vector<std::uint8_t> state = answerBytesOf(kStateTag);
    if (state.size() >= 2) {
        if (const auto data = fotaData()) data->mSingleFotaState = static_cast<std::uint32_t>(state[0] | state[1] << 8);
    }
    runCallback(mQueryActionCallback);
    return record;
}

} // namespace chipsdk
