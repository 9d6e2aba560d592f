#pragma once

#include "chipsdk/command/mmi/SetAutoPlayPauseStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Switches automatic play and pause on (1) or off (0).
class SetAutoPlayPauseStatusTask final : public OnePacketTask<SetAutoPlayPauseStatusCmd> {
public:
    SetAutoPlayPauseStatusTask(int handle, unsigned char status)
        : OnePacketTask(handle, TaskEnum::SET_AUTO_PLAY_PAUSE_STATUS, "SetAutoPlayPauseStatusTask", kLowPriority, 1503,
                        {"SetAutoPlayPauseStatusCmd", Value::None}),
          mStatus(status)
    {
    }

    uint8_t mStatus;

protected:
    std::shared_ptr<SetAutoPlayPauseStatusCmd> makeCommand() override
    {
        return std::make_shared<SetAutoPlayPauseStatusCmd>(mHandle, mStatus);
    }
};

} // namespace chipsdk
