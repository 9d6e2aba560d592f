#include "chipsdk/command/lea/RcpLEASetLinkType.h"

namespace chipsdk {

RcpLEASetLinkType::RcpLEASetLinkType(int handle) : LeaRcpPacket(handle, "RcpLEASetLinkType", 0x2CB2) {}

RcpLEASetLinkType::~RcpLEASetLinkType() = default;

} // namespace chipsdk
