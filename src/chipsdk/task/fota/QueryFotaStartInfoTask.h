#pragma once

#include "chipsdk/command/fota/RcpFotaInquiry.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

namespace chipsdk {

// The update inquiry: the device's firmware partition (address, length) and storage type, which the packet stores
// in the handle's update state after checking that the agent's firmware file fits. Default record.
//
// Threads: as MarloBaseTask.
class QueryFotaStartInfoTask final : public OneFotaPacketTask<RcpFotaInquiry> {
public:
    explicit QueryFotaStartInfoTask(int handle);
};

} // namespace chipsdk
