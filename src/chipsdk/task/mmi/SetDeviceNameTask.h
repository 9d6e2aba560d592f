#pragma once

#include "chipsdk/task/SettingsTask.h"

#include <string>

namespace chipsdk {

// Writes the user device name (NV key 0xF203) exactly as given, without terminator or length, to the device and,
// when it exists, to the partner.
class SetDeviceNameTask final : public SettingsTask {
public:
    SetDeviceNameTask(int handle, std::string name);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override { return record(); }

    std::string mDeviceName;
};

} // namespace chipsdk
