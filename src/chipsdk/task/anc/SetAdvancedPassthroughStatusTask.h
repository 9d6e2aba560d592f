#pragma once

#include "chipsdk/command/anc/SetAdvancedPassthroughStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Sets the advanced pass-through switch (module 8).
class SetAdvancedPassthroughStatusTask final : public OnePacketTask<SetAdvancedPassthroughStatusCmd> {
public:
    SetAdvancedPassthroughStatusTask(int handle, uint8_t status)
        : OnePacketTask(handle, TaskEnum::SET_ADVANCED_PASSTHROUGH_STATUS, "SetAdvancedPassthroughStatusTask",
                        kLowPriority, 7001, {"SetAdvancedPassthroughStatusCmd"}),
          mStatus(status)
    {
    }

    uint8_t mStatus;

protected:
    std::shared_ptr<SetAdvancedPassthroughStatusCmd> makeCommand() override
    {
        return std::make_shared<SetAdvancedPassthroughStatusCmd>(mHandle, mStatus);
    }
};

} // namespace chipsdk
