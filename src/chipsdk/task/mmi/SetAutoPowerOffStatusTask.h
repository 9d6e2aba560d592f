#pragma once

#include "chipsdk/command/mmi/SetAutoPowerOffStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Sets the automatic power-off interval: on with its low 16 bits when 1 or more, off otherwise.
class SetAutoPowerOffStatusTask final : public OnePacketTask<SetAutoPowerOffStatusCmd> {
public:
    SetAutoPowerOffStatusTask(int handle, int interval)
        : OnePacketTask(handle, TaskEnum::SET_AUTO_POWER_OFF_STATUS, "SetAutoPowerOffStatusTask", kLowPriority, 1505,
                        {"SetAutoPowerOffStatusCmd", Value::None}),
          mInterval(interval)
    {
    }

    int32_t mInterval;

protected:
    std::shared_ptr<SetAutoPowerOffStatusCmd> makeCommand() override
    {
        return std::make_shared<SetAutoPowerOffStatusCmd>(mHandle, mInterval);
    }
};

} // namespace chipsdk
