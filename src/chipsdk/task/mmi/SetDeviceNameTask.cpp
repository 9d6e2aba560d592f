#include "chipsdk/task/mmi/SetDeviceNameTask.h"

#include "chipsdk/command/device_info/SetClassicDeviceNameCmd.h"

namespace chipsdk {

SetDeviceNameTask::SetDeviceNameTask(int handle, std::string name)
    : SettingsTask(handle, TaskEnum::SET_DEVICE_NAME, "SetDeviceNameTask", kLowPriority, 1002),
      mDeviceName(std::move(name))
{
}

void SetDeviceNameTask::genTaskCmdList()
{
    addForAgentAndPartner([this](const std::string& side, MarloCmdRecipient recipient) {
        addPacket(std::make_shared<SetClassicDeviceNameCmd>(mHandle, mDeviceName), "SetClassicDeviceNameCmd" + side,
                  recipient);
    });
}

} // namespace chipsdk
