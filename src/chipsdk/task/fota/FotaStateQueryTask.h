#pragma once

#include "chipsdk/task/fota/FotaTask.h"

#include <functional>
#include <string>

namespace chipsdk {

// The shape of the single-device queries that read the device's update state: optionally the agent's firmware
// version first, then the state word, optionally followed by the start command. The state word (two bytes after
// the status, least significant first) replaces the handle's single-device state before the control's
// query-action callback runs, so the control decides on the new state.
//
// With the version read, the record is code 10003 with the version text (cut at its first zero byte, at most
// 511 characters); without it, a default record.
//
// Threads: as MarloBaseTask; the callback runs inside getResults, on the thread that completed the task, under
// the control's lock.
class FotaStateQueryTask : public FotaTask {
public:
    static constexpr uint32_t kCodeVersion = 10003;

    struct Shape {
        bool readVersion = false;
        bool startFota = false;
        // Frame flags of the state query (0x10 on the stand-alone state query, 0 inside the version reads).
        std::uint8_t stateQueryFlags = 0;
    };

    FotaStateQueryTask(int handle, TaskEnum taskEnum, const std::string& className, Shape shape);
    ~FotaStateQueryTask() override;

    void registerHandleQueryActionCallback(std::function<void()> callback);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

private:
    Shape mShape;
    std::function<void()> mQueryActionCallback;
};

} // namespace chipsdk
