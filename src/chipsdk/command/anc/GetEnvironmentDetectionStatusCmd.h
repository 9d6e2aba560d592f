#pragma once

#include "chipsdk/command/ByteEchoPacket.h"

namespace chipsdk {

// Reads whether environment detection is on (RCP id 0x0E17, payload type 3 and the query value 2).
// The answer echoes the type; the result is byte 8, the status.
class GetEnvironmentDetectionStatusCmd : public ByteEchoPacket {
public:
    explicit GetEnvironmentDetectionStatusCmd(int handle);
    ~GetEnvironmentDetectionStatusCmd() override;

    std::uint8_t mType = 3;
    // Sent where a write carries the new status: 2 asks for the current one.
    std::uint8_t mStatus = 2;

protected:
    std::uint8_t echoedByte() const override { return mType; }
    std::vector<std::uint8_t> payloadBytes() const override { return {mType, mStatus}; }
};

} // namespace chipsdk
