#pragma once

#include "chipsdk/task/fota/FotaTask.h"

namespace chipsdk {

// Reads the agent's battery level; a level below the handle's battery threshold fails the packet (and so the task)
// with BATTERY_LEVEL_LOW and code 10015. The single-device commit runs it first, so that a commit never starts on
// a battery too low to finish it. Default record.
//
// Threads: as MarloBaseTask.
class GetBatteryTask final : public FotaTask {
public:
    explicit GetBatteryTask(int handle);

    void genTaskCmdList() override;
};

} // namespace chipsdk
