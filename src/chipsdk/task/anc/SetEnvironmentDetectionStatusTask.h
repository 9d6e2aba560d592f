#pragma once

#include "chipsdk/command/anc/SetEnvironmentDetectionStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Switches environment detection on or off.
class SetEnvironmentDetectionStatusTask final : public OnePacketTask<SetEnvironmentDetectionStatusCmd> {
public:
    SetEnvironmentDetectionStatusTask(int handle, uint8_t status)
        : OnePacketTask(handle, TaskEnum::SET_ENVIRONMENT_DETECTION_STATUS, "SetEnvironmentDetectionStatusTask",
                        kLowPriority, 7004, {"SetEnvironmentDetectionStatusCmd"}),
          mStatus(status)
    {
    }

    uint8_t mStatus;

protected:
    std::shared_ptr<SetEnvironmentDetectionStatusCmd> makeCommand() override
    {
        return std::make_shared<SetEnvironmentDetectionStatusCmd>(mHandle, mStatus);
    }
};

} // namespace chipsdk
