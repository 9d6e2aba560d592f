#include "chipsdk/command/BaseRcpPacket.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

#include <limits>

namespace chipsdk {

namespace {

void appendUint16(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    const auto encoded = ByteUtility::IntegerToBytes<unsigned short>(value);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
}

// LE Audio devices behind the dongle are addressed by the low byte of their handle.
constexpr unsigned char kLeAudioConnectionMode = 1;
// The dongle's recipient byte for its headset until a role query stores another one.
constexpr std::uint8_t kDefaultRoleByte = 0x80;

} // namespace

BaseRcpPacket::BaseRcpPacket(int handle) : mHandle(static_cast<std::uint16_t>(handle)) {}

BaseRcpPacket::BaseRcpPacket(int handle, const std::string& className, std::uint16_t rcpId,
                             std::uint8_t expectedRespType)
    : mHandle(static_cast<std::uint16_t>(handle)),
      mExpectedRespType(expectedRespType),
      mTag(makeTag(className, static_cast<std::uint16_t>(handle))),
      mRcpId(rcpId)
{
}

BaseRcpPacket::~BaseRcpPacket() = default;

std::string BaseRcpPacket::makeTag(const std::string& className, std::uint16_t handle)
{
    return ByteUtility::HandleTag(className, handle);
}

std::vector<std::uint8_t> BaseRcpPacket::genRcpPacket(std::uint16_t rcpId, std::uint8_t rcpType)
{
    mRcpId = rcpId;
    mRcpType = rcpType;
    return genRawRcpPacket();
}

std::vector<std::uint8_t> BaseRcpPacket::genRcpPacket(std::uint16_t rcpId, std::uint8_t rcpType,
                                                      const std::vector<std::uint8_t>& payload)
{
    mPayload = payload;
    return genRcpPacket(rcpId, rcpType);
}

std::optional<std::uint8_t> BaseRcpPacket::remoteRecipientByte() const
{
    return remoteRecipientByteFor(mHandle);
}

std::optional<std::uint8_t> BaseRcpPacket::remoteRecipientByteFor(int handle)
{
    const auto device = DeviceRegistry::current()->GetHandlerByHandle(static_cast<unsigned short>(handle));
    if (!device) return std::nullopt;
    if (device->GetConnectionMode() == kLeAudioConnectionMode) return static_cast<std::uint8_t>(handle & 0xFF);
    return device->GetRoleByte();
}

std::vector<std::uint8_t> BaseRcpPacket::genRawRcpPacket()
{
    mRaw.clear();
    const bool relayed = mCmdRecipient == RECIPIENT_LOCAL_PARTNER || mCmdRecipient == RECIPIENT_REMOTE_PARTNER;
    // The length field counts the id and the payload; a relayed frame's outer length adds the
    // relay id, the destination and the inner header. Both must fit their 16 bits.
    const std::size_t innerLength = 2 + mPayload.size();
    const std::size_t outerLength = innerLength + kRelayHeaderLength;
    if ((relayed ? outerLength : innerLength) > std::numeric_limits<std::uint16_t>::max()) return {};

    const std::uint8_t startByte = kStartByte | mHeaderFlags;
    switch (mCmdRecipient) {
        case RECIPIENT_LOCAL:
        case RECIPIENT_LOCAL_PARTNER:
        case RECIPIENT_BT_HID:
            mRaw.push_back(0x00);
            break;
        case RECIPIENT_REMOTE:
        case RECIPIENT_REMOTE_PARTNER:
            // Without a device for the handle the dongle's default recipient byte keeps the frame
            // well formed; its answer will not match (respParser looks the device up again).
            mRaw.push_back(remoteRecipientByte().value_or(kDefaultRoleByte));
            break;
        default:
            break;
    }
    if (relayed) {
        const MarloRelayDst destination = DeviceRegistry::current()->GetRelayDst();
        mRaw.push_back(startByte);
        mRaw.push_back(kTypeCommand);
        appendUint16(mRaw, static_cast<std::uint16_t>(outerLength));
        appendUint16(mRaw, kRelayRcpId);
        appendUint16(mRaw, destination.toRaw());
    }
    mRaw.push_back(startByte);
    mRaw.push_back(mRcpType);
    appendUint16(mRaw, static_cast<std::uint16_t>(innerLength));
    appendUint16(mRaw, mRcpId);
    mRaw.insert(mRaw.end(), mPayload.begin(), mPayload.end());
    return mRaw;
}

void BaseRcpPacket::setResult(std::shared_ptr<RcpBaseResult> result)
{
    mResults.push_back(std::move(result));
}

bool BaseRcpPacket::rejectShortResponse()
{
    mErrorCode = ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH;
    return false;
}

bool BaseRcpPacket::acceptResultBytes(std::size_t position, std::size_t count)
{
    auto bytes = RcpResponseReader(mPureResp).bytesAt(position, count);
    if (!bytes) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(std::move(*bytes)));
    return true;
}

bool BaseRcpPacket::respParser(std::vector<std::uint8_t>& response)
{
    return checkFrame(response, FrameCheck{});
}

bool BaseRcpPacket::checkFrame(std::vector<std::uint8_t>& response, const FrameCheck& check)
{
    const RcpResponseReader whole(response);
    mPureResp.clear();
    bool statusFailed = false;

    // 1. Recipient byte. Route 7 answers carry the 0x00 the request was sent with, like route 0.
    std::size_t offset = 0;
    switch (mCmdRecipient) {
        case RECIPIENT_BT_HID:
        case RECIPIENT_LOCAL:
        case RECIPIENT_LOCAL_PARTNER: {
            const auto recipient = whole.byteAt(0);
            if (!recipient) return rejectShortResponse();
            if (*recipient != 0x00) return false;
            offset = 1;
            break;
        }
        case RECIPIENT_REMOTE:
        case RECIPIENT_REMOTE_PARTNER: {
            const auto recipient = whole.byteAt(0);
            if (!recipient) return rejectShortResponse();
            const auto expected = remoteRecipientByte();
            if (!expected || *recipient != *expected) return false;
            offset = 1;
            break;
        }
        default:
            break;
    }

    // 2. Relay wrapper: the partner's answer comes as an indication carrying the relay id.
    if (mCmdRecipient == RECIPIENT_LOCAL_PARTNER || mCmdRecipient == RECIPIENT_REMOTE_PARTNER) {
        if (!whole.covers(offset, kRelayHeaderLength)) return rejectShortResponse();
        if (*whole.byteAt(offset + 1) != kTypeIndication) {
            mErrorCode = ErrorDef::UNEXPECTED_RESPONSE_RCP_TYPE;
            return false;
        }
        if (*whole.uint16At(offset + 4) != kRelayRcpId) return false;
        offset += kRelayHeaderLength;
    }
    mPureResp = *whole.bytesFrom(offset);

    // 3. Length.
    const RcpResponseReader pure(mPureResp);
    if (mPureResp.size() < mMinRespLength) return rejectShortResponse();

    // 4. Type.
    const auto type = pure.byteAt(1);
    if (!type) return rejectShortResponse();
    if (*type != mExpectedRespType) {
        mErrorCode = ErrorDef::UNEXPECTED_RESPONSE_RCP_TYPE;
        return false;
    }

    // 5. Status.
    if (!mSkipStatusCheck) {
        if (!pure.covers(mStatusIndex, 1)) return rejectShortResponse();
        std::uint8_t& status = mPureResp[mStatusIndex];
        if (check.adaptiveBusyBit) {
            const auto data = FotaDataMap::getInstance()->GetFotaData(static_cast<short>(mHandle));
            if (data && data->mFotaMode == FotaMode::Adaptive) {
                // Bit 7 is the device's busy flag: while it is set the update paces itself in
                // the background; the remaining bits are the status.
                const bool busy = (status & 0x80) != 0;
                data->mIsActive = busy ? 0 : 1;
                status &= 0x7F;
            }
        }
        if (status != 0) {
            mStatusPass = false;
            mErrorCode = ErrorDef::ERROR_STATUS;
            if (!check.statusMarksOnly) return false;
            statusFailed = true;
        }
    }

    // 6. The status passed (or only marks the answer).
    mStatusPass = !statusFailed;

    // 7. RCP id.
    const auto rcpId = pure.uint16At(4);
    if (!rcpId) return rejectShortResponse();
    if (check.recordResponseId) mRespRcpId = *rcpId;
    if (*rcpId != mRcpId) {
        mErrorCode = ErrorDef::UNEXPECTED_RESPONSE_RCP_ID;
        return false;
    }
    return true;
}

} // namespace chipsdk
