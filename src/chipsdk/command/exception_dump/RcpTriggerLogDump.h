#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Triggers a log dump on the device (RCP id 0x1E07). The device answers with the log-dump type
// 0x5C; any failed frame check is reported as ERROR_STATUS. No result.
class RcpTriggerLogDump : public BaseRcpPacket {
public:
    explicit RcpTriggerLogDump(int handle);
    ~RcpTriggerLogDump() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
