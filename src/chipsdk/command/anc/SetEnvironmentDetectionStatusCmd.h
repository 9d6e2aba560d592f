#pragma once

#include "chipsdk/command/ByteEchoPacket.h"

namespace chipsdk {

// Switches environment detection (RCP id 0x0E17, payload type 3 and the status). The answer
// echoes the type; no result.
class SetEnvironmentDetectionStatusCmd : public ByteEchoPacket {
public:
    SetEnvironmentDetectionStatusCmd(int handle, unsigned char status);
    ~SetEnvironmentDetectionStatusCmd() override;

    std::uint8_t mType = 3;
    std::uint8_t mStatus = 0;

protected:
    std::uint8_t echoedByte() const override { return mType; }
    std::vector<std::uint8_t> payloadBytes() const override { return {mType, mStatus}; }
};

} // namespace chipsdk
