#pragma once

#include "chipsdk/command/peq/PeqNvWritePacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes the PEQ subset list back to the audio-path target key, first adding a set for the
// coefficient key of the save when no entry of the list names that key yet. The store takes the
// extended list when the frame is built, not when the answer arrives.
//
// The key is looked for among the entries' whole 2-byte NV keys: its bytes appearing elsewhere in
// the list (in a value, a count, or straddling two fields) do not make it present.
class UpdatePeqSubsetCmd : public PeqNvWritePacket {
public:
    explicit UpdatePeqSubsetCmd(int handle);
    ~UpdatePeqSubsetCmd() override;

protected:
    std::vector<std::uint8_t> nvData() override;
};

} // namespace chipsdk
