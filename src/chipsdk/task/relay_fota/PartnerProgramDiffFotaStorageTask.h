#pragma once

#include "chipsdk/task/fota/PageProgramTask.h"

namespace chipsdk {

// Programs the differing partitions of the partner's list, each command relayed to the partner through the agent
// (route 2, or 3 when the agent is reached through the dongle). Default record.
//
// Threads: as MarloBaseTask.
class PartnerProgramDiffFotaStorageTask final : public PageProgramTask {
public:
    explicit PartnerProgramDiffFotaStorageTask(int handle);

    void genTaskCmdList() override;
};

} // namespace chipsdk
