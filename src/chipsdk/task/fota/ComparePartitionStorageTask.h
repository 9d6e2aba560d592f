#pragma once

#include "chipsdk/task/fota/FotaTask.h"
#include "chipsdk/task/fota/PartitionComparison.h"

#include <cstdint>

namespace chipsdk {

// Finds which partitions of the agent's firmware file the device holds already, by SHA-256 (PartitionComparison),
// so that erasing and programming skip them.
//
// Its skip type tells the engine what a resumed update can drop: 0 when the device holds the whole image, 2 when
// nothing needs erasing, none otherwise. A first partition that is erased sends nothing (the erase-status stage
// has dropped this task already).
//
// Threads: as MarloBaseTask.
class ComparePartitionStorageTask final : public FotaTask {
public:
    explicit ComparePartitionStorageTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    // Builds the digest queries of one side's list.
    void generateCmd(std::uint8_t role, FotaData::PartitionList& list);

    PartitionComparison mComparison;
};

} // namespace chipsdk
