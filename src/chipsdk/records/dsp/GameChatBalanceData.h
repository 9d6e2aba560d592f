#pragma once

#include "chipsdk/records/dsp/GameChatBalanceBlock.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace chipsdk {

// One handle's game/chat balance block: filled from the device's NV record by the balance query, partly written
// by the flat interface's setter, and read whole by the balance write when its frame is built. Kept per handle,
// so that one device's values never reach another device.
//
// Threads: any thread; the block is guarded by a mutex (the flat interface and the engine use it concurrently).
class GameChatBalanceData {
public:
    // Bytes of the eight 32-bit values in front of the tail.
    static constexpr std::size_t kValuesLength = GameChatBalanceBlock::kValueCount * 4;

    GameChatBalanceBlock getBlock() const;
    void setBlock(const GameChatBalanceBlock& block);
    // Takes the NV record: the eight values (32-bit little-endian), then up to 64 tail bytes; tail bytes beyond
    // a shorter record keep their contents, bytes beyond the tail are dropped. A record too short for the eight
    // values changes nothing and gives false.
    bool storeNvValue(const std::vector<std::uint8_t>& value);

private:
    mutable std::mutex mMutex;
    GameChatBalanceBlock mBlock;
};

} // namespace chipsdk
