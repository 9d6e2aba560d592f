#include "chipsdk/command/fota/RcpGetBattery.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpGetBattery::RcpGetBattery(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpGetBattery", mHandle);
    mRcpId = 0x0CD6;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

RcpGetBattery::~RcpGetBattery() = default;

std::vector<std::uint8_t> RcpGetBattery::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(static_cast<std::uint8_t>(mAgentClient));
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpGetBattery::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto side = reader.byteAt(mStatusIndex + 1);
    const auto level = reader.byteAt(mStatusIndex + 2);
    if (!side || !level) return rejectShortResponse();
    if (*side != static_cast<std::uint8_t>(mAgentClient)) return false;
    const auto data = fotaData();
    // The threshold's low byte is what the level is compared with.
    const auto threshold = static_cast<std::uint8_t>(data ? data->mBatteryThreshold.load() : 50);
    if (*level < threshold) {
        mStatusPass = false;
        mErrorCode = *side == 0 ? ErrorDef::BATTERY_LEVEL_LOW : ErrorDef::PARTNER_BATTERY_LEVEL_LOW;
        mFailResultCode = kLowBatteryResultCode;
        return true;
    }
    setResult(std::make_shared<RcpBaseResult>(std::vector<std::uint8_t>{*level}));
    return true;
}

} // namespace chipsdk
