#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads the pass-through gain through the status query (item 7); the result is bytes 9-10, the
// gain in hundredths (signed 16-bit).
class GetPassThruGainCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kStatusItem = 7;

    explicit GetPassThruGainCmd(int handle);
    ~GetPassThruGainCmd() override;
};

} // namespace chipsdk
