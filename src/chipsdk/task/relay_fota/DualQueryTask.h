#pragma once

#include "chipsdk/task/fota/FotaTask.h"

#include <functional>
#include <string>

namespace chipsdk {

// The shape of the earbud-pair queries: the battery levels (the agent's, and the partner's when the update's
// target is 5), the firmware versions (the agent's, and the partner's when the partner exists), both update states
// in one answer, and the dual start command, each where the task asks for it. Every packet goes to the agent; a
// role byte in the payload names the partner.
//
// With the versions read, the record is code 10004 with the agent's version text, followed by a blank and the
// partner's when its version was asked for (decided by the packets sent, not by the partner flag at the end);
// otherwise a default record. The states replace the handle's agent and partner states before the control's
// query-action callback runs.
//
// Threads: as MarloBaseTask; the callback runs inside getResults, on the thread that completed the task, under
// the control's lock.
class DualQueryTask : public FotaTask {
public:
    static constexpr uint32_t kCodeVersions = 10004;

    struct Shape {
        bool batteries = false;
        bool versions = false;
        bool states = false;
        std::uint8_t stateQueryFlags = 0;
        bool start = false;
        // The query-action callback runs at the end (the version request has none to run).
        bool callsBack = true;
    };

    void registerHandleQueryActionCallback(std::function<void()> callback);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

protected:
    DualQueryTask(int handle, TaskEnum taskEnum, const std::string& className, Shape shape);

private:
    bool partnerExists() const;

    Shape mShape;
    bool mAskedPartnerVersion = false;
    std::function<void()> mQueryActionCallback;
};

} // namespace chipsdk
