#pragma once

#include "chipsdk/command/mmi/SetTouchStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Switches touch control on (1) or off (0).
class SetTouchStatusTask final : public OnePacketTask<SetTouchStatusCmd> {
public:
    SetTouchStatusTask(int handle, unsigned char status)
        : OnePacketTask(handle, TaskEnum::SET_TOUCH_STATUS, "SetTouchStatusTask", kLowPriority, 1501,
                        {"SetTouchStatusCmd", Value::None}),
          mStatus(status)
    {
    }

    uint8_t mStatus;

protected:
    std::shared_ptr<SetTouchStatusCmd> makeCommand() override
    {
        return std::make_shared<SetTouchStatusCmd>(mHandle, mStatus);
    }
};

} // namespace chipsdk
