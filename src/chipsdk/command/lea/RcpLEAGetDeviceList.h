#pragma once

#include "chipsdk/command/lea/LeaRcpPacket.h"

namespace chipsdk {

// Lists the remote devices connected through the dongle (RCP id 0x2C94; 5 s to answer). Behind
// the status come whole 10-byte entries (address 7, remote handle id, group id, attribute); a
// partial entry at the end is ignored. The result is one LEAConnectedListResult, empty when no
// device is connected; every entry carries mLinkType.
class RcpLEAGetDeviceList : public LeaRcpPacket {
public:
    static constexpr std::size_t kEntryLength = 10;

    explicit RcpLEAGetDeviceList(int handle);
    ~RcpLEAGetDeviceList() override;

    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint8_t mLinkType = 0;
};

} // namespace chipsdk
