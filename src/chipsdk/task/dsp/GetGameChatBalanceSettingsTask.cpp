#include "chipsdk/task/dsp/GetGameChatBalanceSettingsTask.h"

#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"

namespace chipsdk {

namespace {

constexpr const char* kTagBase = "DSP_GAME_CHAT_BALANCE_SETTINGS";

} // namespace

GetGameChatBalanceSettingsTask::GetGameChatBalanceSettingsTask(int handle)
    : OnePacketTask(handle, TaskEnum::GET_GAME_CHAT_BALANCE_SETTINGS, "GetGameChatBalanceSettingsTask", kHighPriority,
                    6000, {kTagBase})
{
}

std::shared_ptr<RcpReadNV> GetGameChatBalanceSettingsTask::makeCommand()
{
    auto command = std::make_shared<RcpReadNV>(mHandle);
    command->mNvKeyId = kBalanceNvKey;
    return command;
}

std::shared_ptr<BaseMessage> GetGameChatBalanceSettingsTask::getResults()
{
    const auto value = answerBytes(kTagBase);
    const auto balance = GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(mHandle);
    if (!value || !balance || !balance->storeNvValue(*value))
        return failure("balance record shorter than its " + std::to_string(GameChatBalanceData::kValuesLength) +
                       " bytes of values");
    return record();
}

} // namespace chipsdk
