#pragma once

#include "chipsdk/task/fota/FotaStateQueryTask.h"

namespace chipsdk {

// Reads the agent's firmware version and the device's update state (after a reboot, and for a version request).
//
// Threads: as FotaStateQueryTask.
class QueryFwVersionTask final : public FotaStateQueryTask {
public:
    explicit QueryFwVersionTask(int handle);
};

} // namespace chipsdk
