#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// What the crash-dump tasks share: their packets go to the device's firmware-update target (its target-device
// number as command recipient), and their records are plain (code all ones); nobody reports them.
class LogDumpTask : public SettingsTask {
public:
    std::shared_ptr<BaseMessage> getResults() override { return std::make_shared<BaseMessage>(); }

protected:
    LogDumpTask(int handle, TaskEnum taskEnum, const std::string& className)
        : SettingsTask(handle, taskEnum, className, kHighPriority, BaseMessage::kNoCode)
    {
    }

    MarloCmdRecipient targetRecipient() const
    {
        const auto found = device();
        return static_cast<MarloCmdRecipient>(found ? found->GetTargetDevice() : 0);
    }
};

} // namespace chipsdk
