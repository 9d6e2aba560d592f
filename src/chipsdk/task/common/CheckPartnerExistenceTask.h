#pragma once

#include "chipsdk/command/MarloCmdRecipient.h"
#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Finds how the agent reaches its partner: asks the device for its available relay destinations (0x0D00) and,
// when the entry that the update's route needs is there (type 0 for route 0, type 5 for route 1), makes it the
// relay destination of every relayed command and marks the partner as existing; otherwise the partner is marked
// missing and the destination stays. The record is code 1009 with agent value 1 (found) or 0.
//
// The route is the one of the handle's update when the task is made.
//
// Threads: as MarloBaseTask.
class CheckPartnerExistenceTask final : public SettingsTask {
public:
    static constexpr uint32_t kCode = 1009;

    explicit CheckPartnerExistenceTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    MarloCmdRecipient mFotaRecipient;
};

} // namespace chipsdk
