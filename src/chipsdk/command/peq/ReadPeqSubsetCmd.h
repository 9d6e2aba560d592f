#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads the PEQ subset list of the current audio path (the store's audio-path target key, taken
// when the frame is built) into the store's write-back subset content. An empty list is replaced
// by one set holding the store's coefficient key: 01 00 01 00 00 00 <key>.
class ReadPeqSubsetCmd : public NvKeyReadPacket {
public:
    explicit ReadPeqSubsetCmd(int handle);
    ~ReadPeqSubsetCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    // The list becomes the store's write-back content and the one result.
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
