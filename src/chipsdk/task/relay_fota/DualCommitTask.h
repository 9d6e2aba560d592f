#pragma once

#include "chipsdk/command/relay_fota/DualRcpCommit.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

namespace chipsdk {

// Commits the verified images of both sides in one command (see CommitStepTask).
//
// Threads: as MarloBaseTask; the callback runs inside getResults under the control's lock.
class DualCommitTask final : public CommitStepTask<DualRcpCommit> {
public:
    explicit DualCommitTask(int handle);
};

} // namespace chipsdk
