#pragma once

#include "chipsdk/command/lea/RcpLEASwitchActiveDev.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Makes another remote device carry the audio; its record is a plain one (code all ones). Sent to the dongle itself.
class LEASwitchActiveDevTask final : public OnePacketTask<RcpLEASwitchActiveDev> {
public:
    explicit LEASwitchActiveDevTask(int handle)
        : OnePacketTask(handle, TaskEnum::LEA_SET_ACTIVE_DEV, "LEASwitchActiveDevTask", kHighPriority,
                        BaseMessage::kNoCode, {"RcpLEASwitchActiveDev", Value::None, Route::Attached})
    {
    }

    // The dongle's byte for the device.
    uint8_t mActiveDevice = 0xFF;

protected:
    std::shared_ptr<RcpLEASwitchActiveDev> makeCommand() override
    {
        auto command = std::make_shared<RcpLEASwitchActiveDev>(mHandle);
        command->mActiveDevice = mActiveDevice;
        return command;
    }
};

} // namespace chipsdk
