#include "chipsdk/command/exception_dump/RcpTriggerLogDump.h"

namespace chipsdk {

RcpTriggerLogDump::RcpTriggerLogDump(int handle)
    : BaseRcpPacket(handle, "RcpTriggerLogDump", 0x1E07, kTypeLogDumpResponse)
{
}

RcpTriggerLogDump::~RcpTriggerLogDump() = default;

std::vector<std::uint8_t> RcpTriggerLogDump::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool RcpTriggerLogDump::respParser(std::vector<std::uint8_t>& response)
{
    if (BaseRcpPacket::respParser(response)) return true;
    mErrorCode = ErrorDef::ERROR_STATUS;
    return false;
}

} // namespace chipsdk
