#include "chipsdk/command/lea/RcpLEACheckDeviceStatus.h"

#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpLEACheckDeviceStatus::RcpLEACheckDeviceStatus(int handle) : LeaRcpPacket(handle, "RcpLEACheckDeviceStatus", 0x2C93)
{
}

RcpLEACheckDeviceStatus::~RcpLEACheckDeviceStatus() = default;

bool RcpLEACheckDeviceStatus::respParser(std::vector<std::uint8_t>& response)
{
    if (!checkLeaFrameWithStatusValue(response)) return false;
    const auto state = RcpResponseReader(mPureResp).byteAt(mStatusIndex);
    if (!state) return rejectShortResponse();
    if (*state == kNotConnected) {
        mErrorCode = ErrorDef::REMOTE_NOT_CONNECTED;
        return false;
    }
    return true;
}

} // namespace chipsdk
