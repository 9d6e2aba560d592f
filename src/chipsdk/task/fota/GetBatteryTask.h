#pragma once

#include "chipsdk/command/fota/RcpGetBattery.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

namespace chipsdk {

// Reads the agent's battery level; a level below the handle's battery threshold fails the packet (and so the task)
// with BATTERY_LEVEL_LOW and code 10015. The single-device commit runs it first, so that a commit never starts on
// a battery too low to finish it. Default record.
//
// Threads: as MarloBaseTask.
class GetBatteryTask final : public OneFotaPacketTask<RcpGetBattery> {
public:
    explicit GetBatteryTask(int handle);

private:
    void configure(RcpGetBattery& packet) override { packet.mAgentClient = AgentClientEnum::AGENT; }
};

} // namespace chipsdk
