#pragma once

#include "chipsdk/command/mmi/SetFindMeCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Starts or stops the find-me tone: the three payload bytes in the order given (behaviour bit 1, behaviour bit 0,
// channel code).
class SetFindMeTask final : public OnePacketTask<SetFindMeCmd> {
public:
    SetFindMeTask(int handle, unsigned char behaviorBit1, unsigned char behaviorBit0, unsigned char channelCode)
        : OnePacketTask(handle, TaskEnum::SET_FIND_MY_BUDS, "SetFindMeTask", kLowPriority, 1007, {"SetFindMeCmd"}),
          mBehaviorBit1(behaviorBit1),
          mBehaviorBit0(behaviorBit0),
          mChannelCode(channelCode)
    {
    }

    uint8_t mBehaviorBit1;
    uint8_t mBehaviorBit0;
    uint8_t mChannelCode;

protected:
    std::shared_ptr<SetFindMeCmd> makeCommand() override
    {
        return std::make_shared<SetFindMeCmd>(mHandle, mBehaviorBit1, mBehaviorBit0, mChannelCode);
    }
};

} // namespace chipsdk
