#pragma once

#include "chipsdk/command/dsp/RcpSetGameChatMixRatio.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Sets the game/chat mix ratio; the creator writes mRatio before it queues the task, and the record echoes it.
class SetGameChatMixRatioTask final : public OnePacketTask<RcpSetGameChatMixRatio> {
public:
    explicit SetGameChatMixRatioTask(int handle)
        : OnePacketTask(handle, TaskEnum::SET_GAME_CHAT_MIX_RATIO, "SetGameChatMixRatioTask", kLowPriority, 6002,
                        {"SET_GAME_CHAT_MIX_RATIO", Value::Sent})
    {
    }

    uint8_t mRatio = 0;

protected:
    std::shared_ptr<RcpSetGameChatMixRatio> makeCommand() override
    {
        auto command = std::make_shared<RcpSetGameChatMixRatio>(mHandle);
        command->mRatio = mRatio;
        return command;
    }
    double sentValue() const override { return mRatio; }
};

} // namespace chipsdk
