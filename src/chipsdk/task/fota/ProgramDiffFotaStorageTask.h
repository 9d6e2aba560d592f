#pragma once

#include "chipsdk/task/fota/PageProgramTask.h"

namespace chipsdk {

// Programs the differing partitions of the agent's list in 256-byte pages, each with its CRC-8, the handle's
// pages-per-command at a time (2 for one device). Pages that are all 0xFF are left out: the erased flash holds
// them already. Default record.
//
// Threads: as MarloBaseTask.
class ProgramDiffFotaStorageTask final : public PageProgramTask {
public:
    explicit ProgramDiffFotaStorageTask(int handle);

    void genTaskCmdList() override;
};

} // namespace chipsdk
