#include "chipsdk/records/dsp/GameChatBalanceData.h"

#include <algorithm>

namespace chipsdk {

GameChatBalanceBlock GameChatBalanceData::getBlock() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mBlock;
}

void GameChatBalanceData::setBlock(const GameChatBalanceBlock& block)
{
    std::lock_guard<std::mutex> guard(mMutex);
    mBlock = block;
}

bool GameChatBalanceData::storeNvValue(const std::vector<std::uint8_t>& value)
{
    if (value.size() < kValuesLength) return false;
    std::lock_guard<std::mutex> guard(mMutex);
    for (std::size_t index = 0; index < GameChatBalanceBlock::kValueCount; ++index) {
        const std::size_t at = index * 4;
        mBlock.mValues[index] =
            static_cast<std::uint32_t>(value[at]) | (static_cast<std::uint32_t>(value[at + 1]) << 8) |
            (static_cast<std::uint32_t>(value[at + 2]) << 16) | (static_cast<std::uint32_t>(value[at + 3]) << 24);
    }
    const std::size_t tailCount = std::min(GameChatBalanceBlock::kTailLength, value.size() - kValuesLength);
    std::copy_n(value.begin() + kValuesLength, tailCount, mBlock.mTail.begin());
    return true;
}

} // namespace chipsdk
