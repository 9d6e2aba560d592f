#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Reads the environment-detection status and then its information block, and replaces the handle's readings
// (EdDataMap): level, both gains (hundredths of a dB, as dB) and the stationary noise of each side; the first
// side's noise is the right one when the agent-channel flag is set. The status answer is not used. Record: code
// 7002.
class GetEnvironmentDetectionInfoTask final : public SettingsTask {
public:
    explicit GetEnvironmentDetectionInfoTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
};

} // namespace chipsdk
