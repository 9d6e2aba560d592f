#pragma once

#include "chipsdk/task/fota/FotaTask.h"

namespace chipsdk {

// Erases, one 4 KB command each, every partition of the agent's list that differs from the device and is not
// erased already. Default record.
//
// Threads: as MarloBaseTask.
class DiffFlashPartitionEraseStorageTask final : public FotaTask {
public:
    static constexpr std::uint32_t kEraseLength = 0x1000;

    explicit DiffFlashPartitionEraseStorageTask(int handle);

    void genTaskCmdList() override;
};

} // namespace chipsdk
