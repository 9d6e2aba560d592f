#pragma once

#include "chipsdk/records/HandleRecordMap.h"
#include "chipsdk/records/dsp/GameChatBalanceData.h"

#include <functional>
#include <memory>

namespace chipsdk {

// The process-wide store of every handle's game/chat balance block.
//
// Threads: any thread (the table and each block are guarded).
class GameChatBalanceDataMap {
public:
    static GameChatBalanceDataMap* getInstance();

    // The handle's block, all zero on first use; nothing for handle -1.
    std::shared_ptr<GameChatBalanceData> GetGameChatBalanceData(int handle) { return mRecords.get(handle); }

    // Drops the records of the handles `which` selects: their next lookup makes fresh ones.
    void forget(const std::function<bool(int handle)>& which) { mRecords.forget(which); }

private:
    GameChatBalanceDataMap() = default;

    HandleRecordMap<GameChatBalanceData> mRecords;
};

} // namespace chipsdk
