#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes the PEQ subset list back to the audio-path target key, first adding a set for the
// coefficient key of the save when no entry of the list names that key yet. The store takes the
// extended list when the frame is built, not when the answer arrives; the answer must echo the
// audio-path key.
//
// The key is looked for among the entries' whole 2-byte NV keys: its bytes appearing elsewhere in
// the list (in a value, a count, or straddling two fields) do not make it present.
class UpdatePeqSubsetCmd : public BaseRcpPacket {
public:
    explicit UpdatePeqSubsetCmd(int handle);
    ~UpdatePeqSubsetCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
