#pragma once

#include "chipsdk/task/fota/FotaTask.h"

#include <functional>

namespace chipsdk {

// Commits the verified image: the device answers, then reboots into it. The record is code 10009; the control's
// query-action callback (its reconnection) runs when the answer is in.
//
// Threads: as MarloBaseTask; the callback runs inside getResults under the control's lock.
class CommitTask final : public FotaTask {
public:
    static constexpr uint32_t kCodeCommitted = 10009;

    explicit CommitTask(int handle);
    ~CommitTask() override;

    void registerHandleQueryActionCallback(std::function<void()> callback);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

private:
    std::function<void()> mQueryActionCallback;
};

} // namespace chipsdk
