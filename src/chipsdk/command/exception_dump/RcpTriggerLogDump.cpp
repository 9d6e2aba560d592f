#include "chipsdk/command/exception_dump/RcpTriggerLogDump.h"

namespace chipsdk {

RcpTriggerLogDump::RcpTriggerLogDump(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("RcpTriggerLogDump", mHandle);
    mRcpId = 0x1E07;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeLogDumpResponse;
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
