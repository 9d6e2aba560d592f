#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

// Reads the noise-control NV record (key 0xE1E0); the result is the record. The status byte is
// not checked; an empty record is accepted without a result.
class ReadAncNvCmd : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kNvKey = 0xE1E0;

    explicit ReadAncNvCmd(int handle);
    ~ReadAncNvCmd() override;
};

} // namespace chipsdk
