#pragma once

#include "chipsdk/command/dsp/RcpGetGameChatMixRatio.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the game/chat mix ratio (module 11); the record's agent value is the ratio byte.
class GetGameChatMixRatioTask final : public OnePacketTask<RcpGetGameChatMixRatio> {
public:
    explicit GetGameChatMixRatioTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_GAME_CHAT_MIX_RATIO, "GetGameChatMixRatioTask", kHighPriority, 6002,
                        {"GET_GAME_CHAT_MIX_RATIO", Value::Byte})
    {
    }
};

} // namespace chipsdk
