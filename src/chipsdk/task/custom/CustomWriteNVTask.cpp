#include "chipsdk/task/custom/CustomWriteNVTask.h"

#include "chipsdk/command/custom/RcpWriteNv.h"

namespace chipsdk {

CustomWriteNVTask::CustomWriteNVTask(int handle)
    : SettingsTask(handle, TaskEnum::CUSTOM_WRITE_NV_TASK, "CustomWriteNVTask", kHighPriority, 20006)
{
}

void CustomWriteNVTask::genTaskCmdList()
{
    auto write = std::make_shared<RcpWriteNv>(mHandle);
    write->mNvKeyId = mNvKeyId;
    write->mNvData = mData;
    addPacketWithTag(write, kTag, static_cast<MarloCmdRecipient>(mCmdRecipient));
}

} // namespace chipsdk
