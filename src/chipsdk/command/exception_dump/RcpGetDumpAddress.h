#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks where one region's dump data lies (RCP id 0x1E05). The answer carries the length in bytes
// 8-11 and the flash address in bytes 12-15; the result is a GetDumpAddressInfoResult.
class RcpGetDumpAddress : public BaseRcpPacket {
public:
    explicit RcpGetDumpAddress(int handle);
    ~RcpGetDumpAddress() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    // 0 exception dump, 1 mini dump; sent as its low byte.
    std::int32_t mDumpType = 0;
    // The region index asked for; sent as 32 bits.
    std::int32_t mRegion = 0;
};

} // namespace chipsdk
