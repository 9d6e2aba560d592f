#pragma once

#include "chipsdk/task/relay_fota/DualQueryTask.h"

namespace chipsdk {

// Both update states at the end of a transfer; default record, then the control's decision.
//
// Threads: as DualQueryTask.
class DualQueryStateTask final : public DualQueryTask {
public:
    explicit DualQueryStateTask(int handle);
};

} // namespace chipsdk
