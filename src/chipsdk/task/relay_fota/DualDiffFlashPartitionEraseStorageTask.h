#pragma once

#include "chipsdk/task/fota/FotaTask.h"

namespace chipsdk {

// Erases, in one command per partition index, the agent's and the partner's partition of that index where it
// differs and is not erased yet; a side that needs nothing there has address 0 and length 0 in the command.
// Default record.
//
// Threads: as MarloBaseTask.
class DualDiffFlashPartitionEraseStorageTask final : public FotaTask {
public:
    static constexpr std::uint32_t kEraseLength = 0x1000;

    explicit DualDiffFlashPartitionEraseStorageTask(int handle);

    void genTaskCmdList() override;
};

} // namespace chipsdk
