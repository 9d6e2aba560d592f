#pragma once

#include "chipsdk/task/fota/FotaTask.h"

namespace chipsdk {

// The update inquiry: the device's firmware partition (address, length) and storage type, which the packet stores
// in the handle's update state after checking that the agent's firmware file fits. Default record.
//
// Threads: as MarloBaseTask.
class QueryFotaStartInfoTask final : public FotaTask {
public:
    explicit QueryFotaStartInfoTask(int handle);

    void genTaskCmdList() override;
};

} // namespace chipsdk
