#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

#include <cstdint>

namespace chipsdk {

// Reads the audio-path record (NV key 0xF233, or 0xE401 for the newer chip families), which names
// the PEQ subset list of each audio path. The key is chosen once, when the packet is made. A
// non-empty record becomes the one result; an empty one gives none.
class ReadAudioPathCmd : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kOlderNvKey = 0xF233;
    static constexpr std::uint16_t kNewerNvKey = 0xE401;

    explicit ReadAudioPathCmd(int handle);
    ~ReadAudioPathCmd() override;
};

} // namespace chipsdk
