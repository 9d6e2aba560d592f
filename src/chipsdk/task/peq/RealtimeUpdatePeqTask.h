#pragma once

#include "chipsdk/task/peq/PeqTask.h"

#include <vector>

namespace chipsdk {

// Applies a user equaliser's coefficients at once, without storing them (SavePeqDataTask stores them). The
// creator designs mCoefPayload and refuses a curve that cannot be designed before it queues the task. Record:
// code 3004.
class RealtimeUpdatePeqTask final : public PeqTask {
public:
    explicit RealtimeUpdatePeqTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override { return record(); }

    std::vector<uint8_t> mCoefPayload;
};

} // namespace chipsdk
