#include "chipsdk/command/custom/RcpCustomRcp.h"

#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

namespace chipsdk {

namespace {

constexpr unsigned char kLeAudioConnectionMode = 1;
// Positions in the answer as received (the recipient byte at 0).
constexpr std::size_t kTypePosition = 2;
constexpr std::size_t kIdPosition = 5;
// Position of the id in the caller's frame (no recipient byte there).
constexpr std::size_t kCommandIdPosition = 4;

} // namespace

// The RCP id comes from the caller's frame when the packet is built.
RcpCustomRcp::RcpCustomRcp(int handle) : BaseRcpPacket(handle, "RcpCustomRcp", 0) {}

RcpCustomRcp::~RcpCustomRcp() = default;

std::vector<std::uint8_t> RcpCustomRcp::genRcpPacket()
{
    mRaw.clear();
    mSentRecipient.reset();
    mExpectedRespType = mCustomRespType;
    const auto commandId = RcpResponseReader(mCustomCmd).uint16At(kCommandIdPosition);
    if (!commandId) return {};
    mCustomRcpId = *commandId;

    switch (mCmdRecipient) {
        case RECIPIENT_LOCAL:
        case RECIPIENT_LOCAL_PARTNER:
            mSentRecipient = 0x00;
            break;
        case RECIPIENT_REMOTE:
        case RECIPIENT_REMOTE_PARTNER: {
            const auto device = DeviceRegistry::current()->GetHandlerByHandle(mHandle);
            mSentRecipient = device && device->GetConnectionMode() == kLeAudioConnectionMode
                                 ? static_cast<std::uint8_t>(mHandle & 0xFF)
                                 : kDongleRecipient;
            break;
        }
        default:
            break;
    }
    if (mSentRecipient) mRaw.push_back(*mSentRecipient);
    mRaw.insert(mRaw.end(), mCustomCmd.begin(), mCustomCmd.end());
    return mRaw;
}

bool RcpCustomRcp::respParser(std::vector<std::uint8_t>& response)
{
    const RcpResponseReader reader(response);
    if (reader.size() < kMinAnswerLength) return rejectShortResponse();
    // Routes without a recipient byte of their own (the Bluetooth HID route among them) answer
    // through the local link, whose recipient byte is 0x00.
    if (*reader.byteAt(0) != mSentRecipient.value_or(0x00)) return false;
    if (*reader.byteAt(kTypePosition) != mExpectedRespType) return false;
    if (*reader.uint16At(kIdPosition) != mCustomRcpId) return false;
    mStatusPass = true;
    setResult(std::make_shared<RcpBaseResult>(response));
    return true;
}

} // namespace chipsdk
