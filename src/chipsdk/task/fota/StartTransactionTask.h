#pragma once

#include "chipsdk/task/fota/FotaTask.h"

namespace chipsdk {

// Opens the device's update transaction before the first erase. Default record.
//
// Threads: as MarloBaseTask.
class StartTransactionTask final : public FotaTask {
public:
    explicit StartTransactionTask(int handle);

    void genTaskCmdList() override;
};

} // namespace chipsdk
