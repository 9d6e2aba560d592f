#pragma once

#include "chipsdk/task/SettingsTask.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes the caller's bytes into the NV key it names (0x1002 unless set) through mCmdRecipient's route. Record:
// code 20006. The packet's tag is "CustomWriteNVTask", without the handle.
class CustomWriteNVTask final : public SettingsTask {
public:
    static constexpr const char* kTag = "CustomWriteNVTask";

    explicit CustomWriteNVTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override { return record(); }

    int32_t mCmdRecipient = RECIPIENT_LOCAL;
    uint16_t mNvKeyId = 0x1002;
    std::vector<uint8_t> mData;
};

} // namespace chipsdk
