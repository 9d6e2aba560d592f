#pragma once

#include "chipsdk/command/relay_fota/DualRcpStartTransaction.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <cstdint>

namespace chipsdk {

// Opens the update transaction on both sides before the first erase. Default record.
//
// Threads: as MarloBaseTask.
class DualStartTransactionTask final : public OneFotaPacketTask<DualRcpStartTransaction> {
public:
    explicit DualStartTransactionTask(int handle);
};

} // namespace chipsdk
