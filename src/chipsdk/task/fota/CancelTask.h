#pragma once

#include "chipsdk/task/fota/FotaTask.h"

namespace chipsdk {

// Tells the device to cancel the update (of one device, or of both sides with mIsDual). Once the device answered,
// the record is code 10014, STATUS_CANCEL, "Stopped unfinished FOTA stages".
//
// Threads: as MarloBaseTask; mIsDual is set before the task is queued.
class CancelTask final : public FotaTask {
public:
    static constexpr uint32_t kCodeCancelled = 10014;

    explicit CancelTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    bool mIsDual = false;
};

} // namespace chipsdk
