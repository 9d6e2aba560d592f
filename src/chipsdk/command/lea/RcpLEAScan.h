#pragma once

#include "chipsdk/command/lea/LeaRcpPacket.h"

namespace chipsdk {

// Starts (mScanEnable 1) or stops (0) the dongle's scan for remote devices (RCP id 0x2C90). The
// frame checks alone accept the answer; no result.
class RcpLEAScan : public LeaRcpPacket {
public:
    explicit RcpLEAScan(int handle);
    ~RcpLEAScan() override;

    bool respParser(std::vector<std::uint8_t>& response) override { return checkLeaFrame(response); }

    std::uint8_t mScanEnable = 1;
    std::uint16_t mScanParam = 10;

protected:
    std::vector<std::uint8_t> payloadBytes() const override;
};

} // namespace chipsdk
