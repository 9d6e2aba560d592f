#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"

namespace chipsdk {

GameChatBalanceDataMap* GameChatBalanceDataMap::getInstance()
{
    static GameChatBalanceDataMap instance;
    return &instance;
}

} // namespace chipsdk
