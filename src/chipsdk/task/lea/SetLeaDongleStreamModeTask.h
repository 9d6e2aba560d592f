#pragma once

#include "chipsdk/command/dongle/SetLeaDongleStreamModeCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Sets the dongle's stream mode (its creator accepts only 0, 1 and 2). Sent to the dongle itself.
class SetLeaDongleStreamModeTask final : public OnePacketTask<SetLeaDongleStreamModeCmd> {
public:
    SetLeaDongleStreamModeTask(int handle, unsigned char streamMode)
        : OnePacketTask(handle, TaskEnum::SET_LEA_DONGLE_STREAM_MODE, "SetLeaDongleStreamModeTask", kHighPriority,
                        14001, {"SetLeaDongleStreamModeCmd", Value::None, Route::Attached}),
          mStreamMode(streamMode)
    {
    }

    uint8_t mStreamMode;

protected:
    std::shared_ptr<SetLeaDongleStreamModeCmd> makeCommand() override
    {
        return std::make_shared<SetLeaDongleStreamModeCmd>(mHandle, mStreamMode);
    }
};

} // namespace chipsdk
