#include "chipsdk/task/custom/CustomRcpTask.h"

#include "chipsdk/command/custom/RcpCustomRcp.h"

namespace chipsdk {

CustomRcpTask::CustomRcpTask(int handle)
    : SettingsTask(handle, TaskEnum::CUSTOM_RCP_TASK, "CustomRcpTask", kHighPriority, 20007)
{
}

void CustomRcpTask::genTaskCmdList()
{
    if (mCmd.size() < kHeaderLength) {
        log("command of " + std::to_string(mCmd.size()) + " bytes names no RCP id: nothing to send");
        return;
    }
    auto command = std::make_shared<RcpCustomRcp>(mHandle);
    command->mCustomRespType = mRespType;
    command->mCustomCmd = mCmd;
    // Tagged with the task's own name.
    addPacketWithTag(command, mName, static_cast<MarloCmdRecipient>(mCmdRecipient));
}

std::shared_ptr<BaseMessage> CustomRcpTask::getResults()
{
    const auto answer = answerBytesOfTag(mName);
    if (!answer) return failure("no answer");
    auto message = record(static_cast<double>(answer->size()));
    message->setRawText(answer->data(), answer->size());
    return message;
}

} // namespace chipsdk
