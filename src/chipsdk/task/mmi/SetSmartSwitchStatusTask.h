#pragma once

#include "chipsdk/command/mmi/SetSmartSwitchStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Sets the smart switch: setting 1 sends action code 0x00A4, any other 0x00A5.
class SetSmartSwitchStatusTask final : public OnePacketTask<SetSmartSwitchStatusCmd> {
public:
    SetSmartSwitchStatusTask(int handle, unsigned char setting)
        : OnePacketTask(handle, TaskEnum::SET_SMART_SWITCH_STATUS, "SetSmartSwitchStatusTask", kLowPriority, 1017,
                        {"SetSmartSwitchStatusCmd", Value::None}),
          mSetting(setting)
    {
    }

    uint8_t mSetting;

protected:
    std::shared_ptr<SetSmartSwitchStatusCmd> makeCommand() override
    {
        return std::make_shared<SetSmartSwitchStatusCmd>(mHandle, mSetting);
    }
};

} // namespace chipsdk
