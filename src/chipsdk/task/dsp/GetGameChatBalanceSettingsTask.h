#pragma once

#include "chipsdk/command/custom/RcpReadNV.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the device's game/chat balance record (NV key 0xF50C) into the handle's balance block
// (GameChatBalanceDataMap), where the flat interface picks its values up; the record carries code 6000 only.
// A record too short for its eight values gives a failure record and leaves the block as it was.
class GetGameChatBalanceSettingsTask final : public OnePacketTask<RcpReadNV> {
public:
    static constexpr uint16_t kBalanceNvKey = 0xF50C;

    explicit GetGameChatBalanceSettingsTask(int handle);

    std::shared_ptr<BaseMessage> getResults() override;

protected:
    std::shared_ptr<RcpReadNV> makeCommand() override;
};

} // namespace chipsdk
