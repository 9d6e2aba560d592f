#include "chipsdk/task/common/GetAwsRoleTask.h"

#include "chipsdk/command/common/RcpGetAwsRole.h"

namespace chipsdk {

namespace {

const char* const kTag = "RcpGetAwsRole";
constexpr unsigned char kFirstRoleByte = 0x80;
constexpr unsigned char kSecondRoleByte = 0x81;
constexpr uint8_t kSecondRole = 0x20;

} // namespace

GetAwsRoleTask::GetAwsRoleTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_AWS_ROLE, "GetAwsRoleTask", kHighPriority, kCode)
{
}

void GetAwsRoleTask::genTaskCmdList()
{
    if (const auto writable = settingsDevice()) writable->SetRoleByte(kFirstRoleByte);
    addPacket(std::make_shared<RcpGetAwsRole>(mHandle), kTag, deviceRecipient());
}

std::shared_ptr<BaseMessage> GetAwsRoleTask::getResults()
{
    const auto bytes = answerBytes(kTag);
    if (!bytes || bytes->empty()) return failure("answer without its role");
    const uint8_t role = bytes->front();
    if (mIsUpdateRecipient) {
        if (const auto writable = settingsDevice())
            writable->SetRoleByte(role == kSecondRole ? kSecondRoleByte : kFirstRoleByte);
    }
    return record(role);
}

} // namespace chipsdk
