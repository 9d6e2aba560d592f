#pragma once

#include "chipsdk/task/fota/FotaTask.h"

#include <cstdint>

namespace chipsdk {

// Writes one update state word (mState, low byte first) to the device, so that an interrupted update resumes
// from the right stage. Its route (mRole) is the handle's firmware route when the task is made: a route changed
// later does not move an existing write. Default record.
//
// Threads: as MarloBaseTask; mState and mRole are set before the task is queued.
class WriteStateTask final : public FotaTask {
public:
    explicit WriteStateTask(int handle);

    void genTaskCmdList() override;

    int32_t mRole;
    int32_t mState = 0xFFFF;
};

} // namespace chipsdk
