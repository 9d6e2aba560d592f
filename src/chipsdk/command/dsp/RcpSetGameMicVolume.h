#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Writes the game microphone volume (module 12). The task writes mVolume after construction and
// before it builds the frame; 0 until then.
class RcpSetGameMicVolume : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 12;

    explicit RcpSetGameMicVolume(int handle);
    ~RcpSetGameMicVolume() override;

    std::uint8_t mVolume = 0;

protected:
    std::vector<std::uint8_t> valueBytes() const override { return {mVolume}; }
};

} // namespace chipsdk
