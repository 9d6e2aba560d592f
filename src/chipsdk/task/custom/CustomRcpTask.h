#pragma once

#include "chipsdk/task/SettingsTask.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Sends an RCP frame the caller built byte for byte (start byte, type, length, RCP id, payload) behind the
// recipient byte of mCmdRecipient, and hands the whole answer back: code 20007, agent value its length, text its
// first 512 bytes, raw. Only an answer of type mRespType with the command's RCP id is taken. A command shorter than
// a frame header (6 bytes) names no RCP id: the task builds no packet and its call ends with a failure record.
class CustomRcpTask final : public SettingsTask {
public:
    static constexpr std::size_t kHeaderLength = 6;

    explicit CustomRcpTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    int32_t mCmdRecipient = RECIPIENT_LOCAL;
    uint8_t mRespType = 0x5B;
    std::vector<uint8_t> mCmd;
};

} // namespace chipsdk
