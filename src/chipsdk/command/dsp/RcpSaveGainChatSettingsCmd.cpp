#include "chipsdk/command/dsp/RcpSaveGainChatSettingsCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"

namespace chipsdk {

RcpSaveGainChatSettingsCmd::RcpSaveGainChatSettingsCmd(int handle)
    : NvKeyWritePacket(handle, "RcpSaveGainChatSettingsCmd", kNvKey)
{
}

RcpSaveGainChatSettingsCmd::~RcpSaveGainChatSettingsCmd() = default;

std::vector<std::uint8_t> RcpSaveGainChatSettingsCmd::nvData()
{
    const auto balance = GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(mHandle);
    const GameChatBalanceBlock block = balance ? balance->getBlock() : GameChatBalanceBlock();
    RcpPayload data;
    for (const std::uint32_t value : block.mValues) data.u32(value);
    data.append({block.mTail.begin(), block.mTail.end()});
    return data.bytes();
}

} // namespace chipsdk
