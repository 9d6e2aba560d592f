#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads one side's battery level. A level below the update's threshold claims the response with
// a failed status (BATTERY_LEVEL_LOW or PARTNER_BATTERY_LEVEL_LOW, result code 10015), so that
// the engine resends at once and finally reports the failure instead of waiting for time-outs.
class RcpGetBattery : public BaseFotaRcpPacket {
public:
    explicit RcpGetBattery(int handle);
    ~RcpGetBattery() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    static constexpr std::uint32_t kLowBatteryResultCode = 10015;

    AgentClientEnum mAgentClient = AgentClientEnum::AGENT;
};

} // namespace chipsdk
