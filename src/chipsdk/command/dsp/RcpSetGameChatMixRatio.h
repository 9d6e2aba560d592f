#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Writes the game/chat mix ratio (module 11). The task writes mRatio after construction and
// before it builds the frame; 0 until then.
class RcpSetGameChatMixRatio : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 11;

    explicit RcpSetGameChatMixRatio(int handle);
    ~RcpSetGameChatMixRatio() override;

    std::uint8_t mRatio = 0;

protected:
    std::vector<std::uint8_t> valueBytes() const override { return {mRatio}; }
};

} // namespace chipsdk
