#pragma once

#include "chipsdk/task/fota/FotaTask.h"

#include <cstdint>

namespace chipsdk {

// Asks one side (mRole 0 the agent, otherwise the partner) to check the integrity of the image written to its
// storage. The task starts with skip type 8 and sets it back to none once answered: the relay sequence files the
// partner's check under 8, so only an unanswered agent check (which ends the run anyway) would drop it. Default
// record.
//
// Threads: as MarloBaseTask; mRole is set before the task is queued.
class CheckIntegrityTask final : public FotaTask {
public:
    explicit CheckIntegrityTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    std::uint8_t mRole = 0;
};

} // namespace chipsdk
