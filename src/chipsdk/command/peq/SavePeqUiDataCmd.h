#pragma once

#include "chipsdk/command/peq/PeqNvWritePacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes the PEQ UI data of the next save to the store's UI data key, both as they stand in the store when the frame is
// built.
class SavePeqUiDataCmd : public PeqNvWritePacket {
public:
    explicit SavePeqUiDataCmd(int handle);
    ~SavePeqUiDataCmd() override;

protected:
    std::vector<std::uint8_t> nvData() override;
};

} // namespace chipsdk
