#pragma once

#include "chipsdk/command/peq/PeqNvWritePacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes the extended PEQ UI data of the next save to the store's extended UI data key, both as they stand in the store
// when the frame is built.
class SavePeqUiExtDataCmd : public PeqNvWritePacket {
public:
    explicit SavePeqUiExtDataCmd(int handle);
    ~SavePeqUiExtDataCmd() override;

protected:
    std::vector<std::uint8_t> nvData() override;
};

} // namespace chipsdk
