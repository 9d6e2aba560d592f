#pragma once

#include "chipsdk/task/fota/FotaStateQueryTask.h"

namespace chipsdk {

// Reads the device's update state at the end of a transfer; its record is a default one.
//
// Threads: as FotaStateQueryTask.
class QueryStateTask final : public FotaStateQueryTask {
public:
    explicit QueryStateTask(int handle);
};

} // namespace chipsdk
