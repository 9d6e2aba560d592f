#pragma once

#include "chipsdk/command/NvKeyWritePacket.h"

namespace chipsdk {

// Saves the game/chat balance settings into the device's NV record 0xF50C: the handle's balance block
// (GameChatBalanceDataMap: eight 32-bit values, least significant byte first, then its 64 bytes), as the
// block is when the frame is built. Before any balance query the block is all zero, and so is what is saved.
class RcpSaveGainChatSettingsCmd : public NvKeyWritePacket {
public:
    static constexpr std::uint16_t kNvKey = 0xF50C;

    explicit RcpSaveGainChatSettingsCmd(int handle);
    ~RcpSaveGainChatSettingsCmd() override;

protected:
    std::vector<std::uint8_t> nvData() override;
};

} // namespace chipsdk
