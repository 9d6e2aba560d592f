#pragma once

#include "chipsdk/command/common/GetAgentChannelCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Asks which audio channel the agent serves and keeps it as the device's agent-channel flag (set for channel 1).
// Record: code 9003, agent value the channel byte.
class GetAgentChannelTask final : public OnePacketTask<GetAgentChannelCmd> {
public:
    explicit GetAgentChannelTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_AGENT_CHANNEL, "GetAgentChannelTask", kHighPriority, 9003,
                        {"GetAgentChannelCmd", Value::Byte})
    {
    }

    std::shared_ptr<BaseMessage> getResults() override
    {
        auto message = OnePacketTask::getResults();
        if (message->status == STATUS_SUCCESS) {
            if (const auto writable = settingsDevice()) writable->SetAgentChannelFlag(message->agentValue == 1.0);
        }
        return message;
    }
};

} // namespace chipsdk
