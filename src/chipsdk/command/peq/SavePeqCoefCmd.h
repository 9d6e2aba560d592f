#pragma once

#include "chipsdk/command/peq/PeqNvWritePacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes a coefficient payload to the store's coefficient target key.
class SavePeqCoefCmd : public PeqNvWritePacket {
public:
    explicit SavePeqCoefCmd(int handle);
    ~SavePeqCoefCmd() override;

    std::vector<std::uint8_t> mCoefPayload;

protected:
    std::vector<std::uint8_t> nvData() override { return mCoefPayload; }
};

} // namespace chipsdk
