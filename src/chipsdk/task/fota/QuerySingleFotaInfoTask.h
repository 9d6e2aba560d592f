#pragma once

#include "chipsdk/task/fota/FotaStateQueryTask.h"

namespace chipsdk {

// Reads the agent's firmware version and the device's update state, then sends the start command in the handle's
// pacing mode. A failing start command fails the whole query: no record, no state, no callback.
//
// Threads: as FotaStateQueryTask.
class QuerySingleFotaInfoTask final : public FotaStateQueryTask {
public:
    explicit QuerySingleFotaInfoTask(int handle);
};

} // namespace chipsdk
