#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads the game/chat mix ratio (module 11); the result is the ratio byte.
class RcpGetGameChatMixRatio : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 11;

    explicit RcpGetGameChatMixRatio(int handle);
    ~RcpGetGameChatMixRatio() override;
};

} // namespace chipsdk
