#pragma once

#include "chipsdk/command/fota/RcpCheckIntegrity.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <cstdint>

namespace chipsdk {

// Asks one side (mRole 0 the agent, otherwise the partner) to check the integrity of the image written to its
// storage. The task starts with skip type 8 and sets it back to none once answered: the relay sequence files the
// partner's check under 8, so only an unanswered agent check (which ends the run anyway) would drop it. Default
// record.
//
// Threads: as MarloBaseTask; mRole is set before the task is queued.
class CheckIntegrityTask final : public OneFotaPacketTask<RcpCheckIntegrity> {
public:
    explicit CheckIntegrityTask(int handle);

    std::shared_ptr<BaseMessage> getResults() override;

    std::uint8_t mRole = 0;

private:
    void configure(RcpCheckIntegrity& packet) override
    {
        packet.mAgentClient = mRole == 0 ? AgentClientEnum::AGENT : AgentClientEnum::CLIENT;
    }
};

} // namespace chipsdk
