#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Stores the voice-assistant index (NV key 0xF2EA) and makes the device reload the key; the same again for the
// partner when it exists: 2 or 4 packets, device first.
class SetMultiAiStatusTask final : public SettingsTask {
public:
    static constexpr uint16_t kVaIndexNvKey = 0xF2EA;

    SetMultiAiStatusTask(int handle, unsigned char aiSetting);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override { return record(); }

    uint8_t mAiSetting;
};

} // namespace chipsdk
