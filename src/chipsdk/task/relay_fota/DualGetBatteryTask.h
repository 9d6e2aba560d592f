#pragma once

#include "chipsdk/task/relay_fota/DualQueryTask.h"

namespace chipsdk {

// The battery levels again just before the dual commit: a level below the threshold fails the task (code
// 10015), so that the commit is not sent. Default record.
//
// Threads: as DualQueryTask.
class DualGetBatteryTask final : public DualQueryTask {
public:
    explicit DualGetBatteryTask(int handle);
};

} // namespace chipsdk
