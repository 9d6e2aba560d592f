#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads the noise-control status through the status query (item 5); the result is bytes 9-11:
// the chip's filter code, then the ANC gain in hundredths (signed 16-bit).
class GetAncStatusCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kStatusItem = 5;

    explicit GetAncStatusCmd(int handle);
    ~GetAncStatusCmd() override;
};

} // namespace chipsdk
