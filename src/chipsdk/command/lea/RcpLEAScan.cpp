#include "chipsdk/command/lea/RcpLEAScan.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

RcpLEAScan::RcpLEAScan(int handle) : LeaRcpPacket(handle, "RcpLEAScan", 0x2C90) {}

RcpLEAScan::~RcpLEAScan() = default;

std::vector<std::uint8_t> RcpLEAScan::payloadBytes() const
{
    return RcpPayload().u8(mScanEnable).u16(mScanParam).bytes();
}

} // namespace chipsdk
