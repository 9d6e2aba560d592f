#pragma once

#include "chipsdk/command/dsp/RcpSetGameMicVolume.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Sets the game microphone volume; the creator writes mVolume before it queues the task, and the record echoes it.
class SetGameMicVolumeTask final : public OnePacketTask<RcpSetGameMicVolume> {
public:
    explicit SetGameMicVolumeTask(int handle)
        : OnePacketTask(handle, TaskEnum::SET_GAME_MIC_VOLUME, "SetGameMicVolumeTask", kLowPriority, 6003,
                        {"SET_GAME_MIC_VOLUME", Value::Sent})
    {
    }

    uint8_t mVolume = 0;

protected:
    std::shared_ptr<RcpSetGameMicVolume> makeCommand() override
    {
        auto command = std::make_shared<RcpSetGameMicVolume>(mHandle);
        command->mVolume = mVolume;
        return command;
    }
    double sentValue() const override { return mVolume; }
};

} // namespace chipsdk
