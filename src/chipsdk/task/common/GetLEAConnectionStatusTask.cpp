#include "chipsdk/task/common/GetLEAConnectionStatusTask.h"

#include "chipsdk/records/registry/DeviceRegistry.h"

namespace chipsdk {

GetLEAConnectionStatusTask::GetLEAConnectionStatusTask(int handle)
    : SettingsTask(handle, TaskEnum::LEA_GET_DEVICE_STATUS, "GetLEATwsConnectionStatusTask", kHighPriority,
                   BaseMessage::kNoCode)
{
}

std::shared_ptr<RcpLEACheckDeviceStatus> GetLEAConnectionStatusTask::makeRemoteDeviceCheck(int handle)
{
    auto check = std::make_shared<RcpLEACheckDeviceStatus>(handle);
    check->mMaxRetry = 1;
    if (const auto local = DeviceRegistry::current()->GetLocalHandlerByHandle(static_cast<unsigned short>(handle)))
        check->mAddress = local->QueryRemoteDeviceAddress(static_cast<unsigned short>(handle));
    return check;
}

void GetLEAConnectionStatusTask::genTaskCmdList()
{
    addPacket(makeRemoteDeviceCheck(mHandle), kCheckTag, RECIPIENT_LOCAL);
}

} // namespace chipsdk
