#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Reads the battery level of the device and, when the partner exists, of the partner. The partner's level is
// asked of the device itself (selector byte 1), not relayed. The record's agent value is the device's level, its
// partner value the partner's when the partner-existing flag is still set when the record is made (0 when
// the flag was clear then, or was set only after the partner could have been asked).
class GetBatteryInfoTask final : public SettingsTask {
public:
    explicit GetBatteryInfoTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
};

} // namespace chipsdk
