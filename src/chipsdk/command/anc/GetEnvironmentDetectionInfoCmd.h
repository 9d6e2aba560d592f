#pragma once

#include "chipsdk/command/ByteEchoPacket.h"
#include "chipsdk/records/anc/MarloEdInfo.h"

namespace chipsdk {

// Reads the environment-detection information block (RCP id 0x0E15, payload type 3). The answer
// echoes the type; the result is the nine-byte block, bytes 8 to 16 (MarloEdInfo decodes it).
class GetEnvironmentDetectionInfoCmd : public ByteEchoPacket {
public:
    static constexpr std::size_t kBlockPosition = 8;

    explicit GetEnvironmentDetectionInfoCmd(int handle);
    ~GetEnvironmentDetectionInfoCmd() override;

    std::uint8_t mType = 3;

protected:
    std::uint8_t echoedByte() const override { return mType; }
    std::vector<std::uint8_t> payloadBytes() const override { return {mType}; }
};

} // namespace chipsdk
