#pragma once

#include "chipsdk/command/fota/RcpFotaPing.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <cstdint>

namespace chipsdk {

// The keep-alive ping while the device waits for the commit. An answer sets the handle's count of unanswered
// pings back to 0. Default record.
//
// Threads: as MarloBaseTask; mRole is set before the task is queued.
class FotaPingTask final : public OneFotaPacketTask<RcpFotaPing> {
public:
    explicit FotaPingTask(int handle);

    std::shared_ptr<BaseMessage> getResults() override;

    // The ping's selector byte (the relay control pings with 1).
    std::uint8_t mRole = 0;

private:
    void configure(RcpFotaPing& packet) override { packet.mAgentClient = static_cast<AgentClientEnum>(mRole); }
};

} // namespace chipsdk
