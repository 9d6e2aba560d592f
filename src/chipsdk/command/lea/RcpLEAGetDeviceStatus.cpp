#include "chipsdk/command/lea/RcpLEAGetDeviceStatus.h"

#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/command/lea/LEAStatusResult.h"

namespace chipsdk {

RcpLEAGetDeviceStatus::RcpLEAGetDeviceStatus(int handle) : LeaRcpPacket(handle, "RcpLEAGetDeviceStatus", 0x2C93) {}

RcpLEAGetDeviceStatus::~RcpLEAGetDeviceStatus() = default;

bool RcpLEAGetDeviceStatus::respParser(std::vector<std::uint8_t>& response)
{
    if (!checkLeaFrameWithStatusValue(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const std::size_t s = mStatusIndex;
    const auto state = reader.byteAt(s);
    if (!state) return rejectShortResponse();
    auto result = std::make_shared<LEAStatusResult>();
    if (*state == kNotConnected) {
        result->connection_status = 0;
        result->address = mAddress;
        result->remote_handle_id = 0x00FF;
        result->group_id = 0xFF;
        result->attribute = 0xFF;
        mStatusPass = true;
    } else {
        const auto address = reader.bytesAt(s + 1, LEAStatusResult::kAddressLength);
        const auto remoteHandle = reader.byteAt(s + 8);
        const auto group = reader.byteAt(s + 9);
        const auto attribute = reader.byteAt(s + 10);
        if (!address || !remoteHandle || !group || !attribute) return rejectShortResponse();
        result->connection_status = 1;
        result->address = *address;
        result->remote_handle_id = *remoteHandle;
        result->group_id = *group;
        result->attribute = *attribute;
    }
    setResult(result);
    return true;
}

} // namespace chipsdk
