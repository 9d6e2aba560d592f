#include "chipsdk/task/custom/CustomReadNVTask.h"

#include "chipsdk/command/custom/RcpReadNV.h"

namespace chipsdk {

CustomReadNVTask::CustomReadNVTask(int handle)
    : SettingsTask(handle, TaskEnum::CUSTOM_READ_NV_TASK, "CustomReadNVTask", kHighPriority, 20005)
{
}

void CustomReadNVTask::genTaskCmdList()
{
    auto read = std::make_shared<RcpReadNV>(mHandle);
    read->mNvKeyId = mNvKeyId;
    addPacketWithTag(read, kTag, static_cast<MarloCmdRecipient>(mCmdRecipient));
}

std::shared_ptr<BaseMessage> CustomReadNVTask::getResults()
{
    const auto data = answerBytesOfTag(kTag);
    if (!data) return failure("no NV data");
    auto message = record(static_cast<double>(data->size()));
    message->setRawText(data->data(), data->size());
    return message;
}

} // namespace chipsdk
