#include "chipsdk/command/lea/RcpLEAGetActiveDev.h"

namespace chipsdk {

RcpLEAGetActiveDev::RcpLEAGetActiveDev(int handle) : LeaRcpPacket(handle, "RcpLEAGetActiveDev", 0x2C95) {}

RcpLEAGetActiveDev::~RcpLEAGetActiveDev() = default;

bool RcpLEAGetActiveDev::respParser(std::vector<std::uint8_t>& response)
{
    if (!checkLeaFrame(response)) return false;
    if (!repeatsRequestKind(kGetRequest)) return false;
    return acceptResultBytes(mStatusIndex + 2, 1);
}

} // namespace chipsdk
