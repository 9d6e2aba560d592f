#pragma once

#include "chipsdk/command/mmi/GetVoicePromptsStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the voice-prompt setting; the record's agent value is its byte.
class GetVoicePromptsStatusTask final : public OnePacketTask<GetVoicePromptsStatusCmd> {
public:
    explicit GetVoicePromptsStatusTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_VOICE_PROMPTS_STATUS, "GetVoicePromptsStatusTask", kLowPriority, 1510,
                        {"GetVoicePromptsStatusCmd", Value::Byte})
    {
    }
};

} // namespace chipsdk
