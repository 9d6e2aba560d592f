#pragma once

#include "chipsdk/command/lea/LeaRcpPacket.h"

namespace chipsdk {

// Sets the dongle's link type (RCP id 0x2CB2). The frame checks alone accept the answer; no result.
class RcpLEASetLinkType : public LeaRcpPacket {
public:
    explicit RcpLEASetLinkType(int handle);
    ~RcpLEASetLinkType() override;

    bool respParser(std::vector<std::uint8_t>& response) override { return checkLeaFrame(response); }

    std::uint8_t mLinkType = 0;

protected:
    std::vector<std::uint8_t> payloadBytes() const override { return {mLinkType}; }
};

} // namespace chipsdk
