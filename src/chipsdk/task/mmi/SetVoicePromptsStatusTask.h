#pragma once

#include "chipsdk/command/mmi/SetVoicePromptsStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Sets the voice-prompt setting.
class SetVoicePromptsStatusTask final : public OnePacketTask<SetVoicePromptsStatusCmd> {
public:
    SetVoicePromptsStatusTask(int handle, unsigned char status)
        : OnePacketTask(handle, TaskEnum::SET_VOICE_PROMPTS_STATUS, "SetVoicePromptsStatusTask", kLowPriority, 1511,
                        {"SetVoicePromptsStatusCmd", Value::None}),
          mStatus(status)
    {
    }

    uint8_t mStatus;

protected:
    std::shared_ptr<SetVoicePromptsStatusCmd> makeCommand() override
    {
        return std::make_shared<SetVoicePromptsStatusCmd>(mHandle, mStatus);
    }
};

} // namespace chipsdk
