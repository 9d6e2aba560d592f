#include "chipsdk/command/lea/RcpLEAConnect.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/command/lea/LEAConnectResult.h"

namespace chipsdk {

RcpLEAConnect::RcpLEAConnect(int handle) : LeaRcpPacket(handle, "RcpLEAConnect", 0x2C92)
{
    mTimeoutMs = 9000;
}

RcpLEAConnect::~RcpLEAConnect() = default;

std::vector<std::uint8_t> RcpLEAConnect::payloadBytes() const
{
    return RcpPayload().u8(mConnect).append(mAddress).bytes();
}

bool RcpLEAConnect::respParser(std::vector<std::uint8_t>& response)
{
    if (!checkLeaFrame(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto status = reader.byteAt(kStatusPosition);
    const auto address = reader.bytesAt(kAddressPosition, LEAStatusResult::kAddressLength);
    if (!status || !address) return rejectShortResponse();
    if (*address != mAddress) return false;
    if (*status == 1) {
        auto result = std::make_shared<LEAConnectResult>();
        result->connect_status = 1;
        result->address = mAddress;
        setResult(result);
    }
    return true;
}

} // namespace chipsdk
