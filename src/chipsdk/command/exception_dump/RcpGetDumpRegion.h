#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks which region indices hold dump data of one kind (RCP id 0x1E04). The answer carries the
// first index in bytes 8-11 and the last in bytes 12-15; the result is a GetDumpRegionInfoResult.
class RcpGetDumpRegion : public BaseRcpPacket {
public:
    explicit RcpGetDumpRegion(int handle);
    ~RcpGetDumpRegion() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    // 0 exception dump, 1 mini dump; sent as its low byte.
    std::int32_t mDumpType = 0;
};

} // namespace chipsdk
