#pragma once

#include "chipsdk/task/peq/PeqTask.h"

namespace chipsdk {

// Switches the device to the stored equaliser at mEqIndex (its low byte is sent); the answered command makes it
// the store's running EQ index. Record: code 3003, agent value the category id the store holds for the index (-1
// when none).
class SetPeqGroupIndexTask final : public PeqTask {
public:
    explicit SetPeqGroupIndexTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    int32_t mEqIndex = 0;
};

} // namespace chipsdk
