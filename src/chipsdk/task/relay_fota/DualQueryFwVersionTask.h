#pragma once

#include "chipsdk/task/relay_fota/DualQueryTask.h"

namespace chipsdk {

// The versions of the pair, for a version request (code 10004); a registered callback is not run.
//
// Threads: as DualQueryTask.
class DualQueryFwVersionTask final : public DualQueryTask {
public:
    explicit DualQueryFwVersionTask(int handle);
};

} // namespace chipsdk
