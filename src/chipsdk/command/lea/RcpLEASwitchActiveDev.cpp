#include "chipsdk/command/lea/RcpLEASwitchActiveDev.h"

namespace chipsdk {

RcpLEASwitchActiveDev::RcpLEASwitchActiveDev(int handle) : LeaRcpPacket(handle, "RcpLEASwitchActiveDev", 0x2C95) {}

RcpLEASwitchActiveDev::~RcpLEASwitchActiveDev() = default;

bool RcpLEASwitchActiveDev::respParser(std::vector<std::uint8_t>& response)
{
    if (!checkLeaFrame(response)) return false;
    return repeatsRequestKind(kSetRequest);
}

} // namespace chipsdk
