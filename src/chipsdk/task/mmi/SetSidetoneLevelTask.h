#pragma once

#include "chipsdk/command/mmi/SetSidetoneLevelCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Sets the sidetone level (its two's-complement 16 bits); the record echoes the level, signed. The packet's tag is
// SET_SIDETONE(0xHHHH), not its class name.
class SetSidetoneLevelTask final : public OnePacketTask<SetSidetoneLevelCmd> {
public:
    SetSidetoneLevelTask(int handle, short level)
        : OnePacketTask(handle, TaskEnum::SET_SIDETONE_LEVEL, "SetSidetoneLevelTask", kLowPriority, 1506,
                        {"SET_SIDETONE", Value::Sent}),
          mLevel(level)
    {
    }

    int16_t mLevel;

protected:
    std::shared_ptr<SetSidetoneLevelCmd> makeCommand() override
    {
        return std::make_shared<SetSidetoneLevelCmd>(mHandle, static_cast<unsigned short>(mLevel));
    }
    double sentValue() const override { return mLevel; }
};

} // namespace chipsdk
