#pragma once

#include "chipsdk/command/fota/RcpStartTransaction.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

namespace chipsdk {

// Opens the device's update transaction before the first erase. Default record.
//
// Threads: as MarloBaseTask.
class StartTransactionTask final : public OneFotaPacketTask<RcpStartTransaction> {
public:
    explicit StartTransactionTask(int handle);
};

} // namespace chipsdk
