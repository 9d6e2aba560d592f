#pragma once

#include "chipsdk/command/fota/RcpCommit.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

namespace chipsdk {

// Commits the verified image of one device (see CommitStepTask).
//
// Threads: as MarloBaseTask; the callback runs inside getResults under the control's lock.
class CommitTask final : public CommitStepTask<RcpCommit> {
public:
    explicit CommitTask(int handle);
};

} // namespace chipsdk
