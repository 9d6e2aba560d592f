#pragma once

#include "chipsdk/task/fota/PageProgramTask.h"

namespace chipsdk {

// Programs the differing partitions of the agent's list, directly, three pages a command in a pair's run. Its
// commands' tags end in a blank. Default record.
//
// Threads: as MarloBaseTask.
class AgentProgramDiffFotaStorageTask final : public PageProgramTask {
public:
    explicit AgentProgramDiffFotaStorageTask(int handle);

    void genTaskCmdList() override;
};

} // namespace chipsdk
