#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Runs the earbuds' sealing test (RCP id 0x0E13). The device answers with an indication that
// echoes the mode byte in byte 7 and carries no status to check; the result is the two
// sealing-test bytes 19-20. The test takes a while: 10 s time-out, one resend.
class GetSealingStatusCmd : public BaseRcpPacket {
public:
    static constexpr std::size_t kModeEchoPosition = 7;
    static constexpr std::size_t kSealingPosition = 19;

    explicit GetSealingStatusCmd(int handle);
    ~GetSealingStatusCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint8_t mMode = 0;
};

} // namespace chipsdk
