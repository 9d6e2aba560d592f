#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads the game microphone volume (module 12); the result is the volume byte.
class RcpGetGameMicVolume : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 12;

    explicit RcpGetGameMicVolume(int handle);
    ~RcpGetGameMicVolume() override;
};

} // namespace chipsdk
