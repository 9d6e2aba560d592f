#pragma once

#include "chipsdk/task/fota/FotaTask.h"

#include <cstdint>

namespace chipsdk {

// The keep-alive ping while the device waits for the commit. An answer sets the handle's count of unanswered
// pings back to 0. Default record.
//
// Threads: as MarloBaseTask; mRole is set before the task is queued.
class FotaPingTask final : public FotaTask {
public:
    explicit FotaPingTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    // The ping's selector byte (the relay control pings with 1).
    std::uint8_t mRole = 0;
};

} // namespace chipsdk
