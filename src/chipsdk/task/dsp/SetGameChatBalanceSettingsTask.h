#pragma once

#include "chipsdk/command/dsp/RcpSaveGainChatSettingsCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Writes the handle's game/chat balance block (GameChatBalanceDataMap) into the device's NV record 0xF50C, as the
// block is when the task becomes current.
class SetGameChatBalanceSettingsTask final : public OnePacketTask<RcpSaveGainChatSettingsCmd> {
public:
    explicit SetGameChatBalanceSettingsTask(int handle)
        : OnePacketTask(handle, TaskEnum::SET_GAME_CHAT_BALANCE_SETTINGS, "SetGameChatBalanceSettingsTask",
                        kHighPriority, 6001, {"SET_GAME_CHAT_BALANCE_SETTINGS"})
    {
    }
};

} // namespace chipsdk
