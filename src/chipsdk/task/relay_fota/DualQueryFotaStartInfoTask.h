#pragma once

#include "chipsdk/command/relay_fota/DualRcpFotaInquiry.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <cstdint>

namespace chipsdk {

// The dual update inquiry: both sides' firmware partitions and storage types, which the packet stores in the
// handle's update state after checking that both firmware files fit. Default record.
//
// Threads: as MarloBaseTask.
class DualQueryFotaStartInfoTask final : public OneFotaPacketTask<DualRcpFotaInquiry> {
public:
    explicit DualQueryFotaStartInfoTask(int handle);
};

} // namespace chipsdk
