#pragma once

#include "chipsdk/command/mmi/GetSealingStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Runs the ear-tip sealing (fit) test and reports the two sealing values, the agent's as agent value and the
// partner's as partner value: the first value belongs to the agent when its agent-channel flag is set. The device
// answers with an indication within 10 s; the command is resent at most once. Record: code 1010.
class GetSealingStatusTask final : public OnePacketTask<GetSealingStatusCmd> {
public:
    explicit GetSealingStatusTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_SEALING_STATUS, "GetSealingStatusTask", kLowPriority, 1010,
                        {"GetSealingStatusCmd"})
    {
    }

    std::shared_ptr<BaseMessage> getResults() override
    {
        const auto values = answerBytes("GetSealingStatusCmd");
        if (!values || values->size() < 2) return failure("no sealing values");
        const auto found = device();
        const bool agentFirst = found && found->GetAgentChannelFlag();
        return agentFirst ? record((*values)[0], (*values)[1]) : record((*values)[1], (*values)[0]);
    }
};

} // namespace chipsdk
