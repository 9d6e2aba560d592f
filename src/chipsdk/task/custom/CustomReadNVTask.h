#pragma once

#include "chipsdk/task/SettingsTask.h"

#include <cstdint>

namespace chipsdk {

// Reads the NV key the caller names (0x1002 unless set) through mCmdRecipient's route and hands the data back:
// code 20005, agent value the data length, text the first 512 data bytes, raw. The packet's tag is
// "CustomReadNVTask", without the handle. An empty key fails the read.
class CustomReadNVTask final : public SettingsTask {
public:
    static constexpr const char* kTag = "CustomReadNVTask";

    explicit CustomReadNVTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    int32_t mCmdRecipient = RECIPIENT_LOCAL;
    uint16_t mNvKeyId = 0x1002;
};

} // namespace chipsdk
