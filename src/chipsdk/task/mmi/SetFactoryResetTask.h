#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Resets the device to its factory settings (action code 0x0096), then its partner when it exists.
class SetFactoryResetTask final : public SettingsTask {
public:
    explicit SetFactoryResetTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override { return record(); }
};

} // namespace chipsdk
