#include "chipsdk/command/dsp/RcpSaveGainChatSettingsCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

namespace chipsdk {

RcpSaveGainChatSettingsCmd::RcpSaveGainChatSettingsCmd(int handle)
    : NvKeyWritePacket(handle, "RcpSaveGainChatSettingsCmd", kNvKey)
{
}

RcpSaveGainChatSettingsCmd::~RcpSaveGainChatSettingsCmd() = default;

std::vector<std::uint8_t> RcpSaveGainChatSettingsCmd::nvData()
{
    const GameChatBalanceBlock block = DeviceRegistry::current()->GetGameChatBalanceBlock();
    RcpPayload data;
    for (const std::uint32_t value : block.mValues) data.u32(value);
    data.append({block.mTail.begin(), block.mTail.end()});
    return data.bytes();
}

} // namespace chipsdk
