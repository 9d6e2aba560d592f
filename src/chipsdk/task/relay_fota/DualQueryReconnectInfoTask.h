#pragma once

#include "chipsdk/task/relay_fota/DualQueryTask.h"

namespace chipsdk {

// After the pair came back from the commit's reboot: the versions and both update states; its callback decides the
// commit's outcome.
//
// Threads: as DualQueryTask.
class DualQueryReconnectInfoTask final : public DualQueryTask {
public:
    explicit DualQueryReconnectInfoTask(int handle);
};

} // namespace chipsdk
