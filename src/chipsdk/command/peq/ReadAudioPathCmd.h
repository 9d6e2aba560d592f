#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads the audio-path record (NV key 0xF233, or 0xE401 for the newer chip families), which names
// the PEQ subset list of each audio path. The key is chosen once, when the packet is made.
class ReadAudioPathCmd : public BaseRcpPacket {
public:
    static constexpr std::uint16_t kOlderNvKey = 0xF233;
    static constexpr std::uint16_t kNewerNvKey = 0xE401;

    explicit ReadAudioPathCmd(int handle);
    ~ReadAudioPathCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    // A non-empty record becomes the one result; an empty one gives none.
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint16_t mNvKeyId = kOlderNvKey;
};

} // namespace chipsdk
