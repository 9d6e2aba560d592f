#pragma once

#include "chipsdk/command/ByteEchoPacket.h"

namespace chipsdk {

// Runs the earbuds' sealing test (RCP id 0x0E13). The device answers with an indication that
// echoes the mode byte and carries no status to check; the result is the two sealing-test bytes
// 19-20. The test takes a while: 10 s time-out, one resend.
class GetSealingStatusCmd : public ByteEchoPacket {
public:
    static constexpr std::size_t kSealingPosition = 19;

    explicit GetSealingStatusCmd(int handle);
    ~GetSealingStatusCmd() override;

    std::uint8_t mMode = 0;

protected:
    std::uint8_t echoedByte() const override { return mMode; }
    std::vector<std::uint8_t> payloadBytes() const override { return {mMode, 0x01}; }
};

} // namespace chipsdk
