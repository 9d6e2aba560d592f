#pragma once

#include "chipsdk/command/custom/RcpMcuFwCommit.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <functional>

namespace chipsdk {

// Commits the checked partition as the MCU's firmware. Record: code 20000, "Commit Ok"; then the commit
// callback (the state polling) runs.
//
// Threads: as MarloBaseTask; the callback runs inside getResults.
class McuFwCommitTask final : public OneFotaPacketTask<RcpMcuFwCommit> {
public:
    static constexpr uint32_t kCodeCommitted = 20000;

    explicit McuFwCommitTask(int handle);
    ~McuFwCommitTask() override;

    void registerCallback(std::function<void()> callback);
    std::shared_ptr<BaseMessage> getResults() override;

private:
    std::function<void()> mCommitCallback;
};

} // namespace chipsdk
