#pragma once

#include "chipsdk/task/relay_fota/DualQueryTask.h"

namespace chipsdk {

// Opens every run of an earbud pair: the battery levels, the versions, both update states, then the dual start
// command. Its callback is the control's decision.
//
// Threads: as DualQueryTask.
class DualQueryFotaInfoTask final : public DualQueryTask {
public:
    explicit DualQueryFotaInfoTask(int handle);
};

} // namespace chipsdk
