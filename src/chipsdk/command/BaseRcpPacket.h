#pragma once

#include "chipsdk/base/SdkEnums.h"
#include "chipsdk/command/MarloCmdRecipient.h"
#include "chipsdk/command/RcpBaseResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace chipsdk {

// Base of every RCP command the SDK sends to the chip: it builds the request frame (recipient
// byte, optional relay wrapper to the wireless partner, header, id, payload), checks a response
// frame before the class decodes it, and carries the time-out and retry settings the command
// engine applies.
//
// Request frame, little-endian throughout:
//   [recipient] [relay: 05|flags 5A len+8 01 0D dstType dstId] 05|flags type len(2) id(2) payload
// where len = 2 + payload length.
//
// Calling order: construct; the task sets the route, header flags, tag and the class's fields;
// the task calls the class's genRcpPacket() once; the engine sends getRaw() (also for resends);
// for every incoming response the engine calls respParser until one packet accepts it.
//
// Threads: built on the task's thread, parsed on the host's receive thread under the engine's
// lock; a packet holds no lock of its own.
class BaseRcpPacket {
public:
    static constexpr std::uint8_t kTypeCommand = 0x5A;
    static constexpr std::uint8_t kTypeResponse = 0x5B;
    static constexpr std::uint8_t kTypeLogDumpResponse = 0x5C;
    static constexpr std::uint8_t kTypeIndication = 0x5D;
    static constexpr std::uint8_t kStartByte = 0x05;
    static constexpr std::uint16_t kRelayRcpId = 0x0D01;
    // Relay header between the recipient byte and the inner frame.
    static constexpr std::size_t kRelayHeaderLength = 8;
    // Start byte, type, length and id in front of the payload.
    static constexpr std::size_t kHeaderLength = 6;
    // The code a few parsers store when an echo in an otherwise sound answer is wrong (a page
    // address, the kind of an active-device answer). It has no name of its own among the error
    // codes, so its text is that of ERROR_STATUS.
    static constexpr ErrorDef kEchoMismatchError = static_cast<ErrorDef>(38);

    explicit BaseRcpPacket(int handle);
    // A command (type 0x5A) tagged with its class name, with its RCP id and the answer type it expects.
    BaseRcpPacket(int handle, const std::string& className, std::uint16_t rcpId,
                  std::uint8_t expectedRespType = kTypeResponse);
    BaseRcpPacket(const BaseRcpPacket&) = delete;
    BaseRcpPacket& operator=(const BaseRcpPacket&) = delete;

    // True when `response` belongs to this packet and passed every check; on a failed check the
    // check's error code is left in mErrorCode. Derived parsers run their base's first.
    virtual bool respParser(std::vector<std::uint8_t>& response);
    virtual ~BaseRcpPacket();

    // Stores the id and type and builds the frame with the current payload.
    std::vector<std::uint8_t> genRcpPacket(std::uint16_t rcpId, std::uint8_t rcpType);
    // The same after replacing the payload with a copy of `payload`.
    std::vector<std::uint8_t> genRcpPacket(std::uint16_t rcpId, std::uint8_t rcpType,
                                           const std::vector<std::uint8_t>& payload);
    // Builds the request frame into mRaw (from scratch) and returns a copy. A payload too long
    // for the 16-bit length field leaves mRaw empty: such a frame cannot be expressed.
    std::vector<std::uint8_t> genRawRcpPacket();
    std::vector<std::uint8_t> getRaw() const { return mRaw; }

    void setResult(std::shared_ptr<RcpBaseResult> result);
    std::vector<std::shared_ptr<RcpBaseResult>> getResult() const { return mResults; }

    bool isStatusPass() const { return mStatusPass; }
    // Only commands expect an answer; responses and indications the host sends start no timer.
    bool isNeedResp() const { return mRcpType == kTypeCommand; }

    std::vector<std::uint8_t> mPayload;
    std::vector<std::shared_ptr<RcpBaseResult>> mResults;
    std::uint16_t mHandle = 0;
    std::uint8_t mRcpType = kTypeCommand;
    std::uint8_t mExpectedRespType = kTypeResponse;
    std::uint16_t mRespRcpId = 0;
    std::uint32_t mMinRespLength = 7;
    std::size_t mStatusIndex = 6;
    bool mSkipStatusCheck = false;
    std::vector<std::uint8_t> mPureResp;
    std::vector<std::uint8_t> mRaw;
    bool mStatusPass = false;
    std::uint8_t mHeaderFlags = 0;
    std::string mTag;
    MarloCmdRecipient mCmdRecipient = RECIPIENT_LOCAL;
    std::uint16_t mRcpId = 0;
    ErrorDef mErrorCode = ErrorDef::RESPONSE_TIMEOUT;
    std::uint32_t mFailResultCode = 0xFFFFFFFF;
    std::uint32_t mTimeoutMs = 2000;
    std::uint32_t mMaxRetry = 3;
    std::uint32_t mRetryCount = 0;

    // "<className>(0x<handle as four upper-case hex digits>)", the tag every packet starts with.
    static std::string makeTag(const std::string& className, std::uint16_t handle);

protected:
    // The differences of the firmware packets' frame check.
    struct FrameCheck {
        // Whether bit 7 of the status byte is the device's busy flag in the adaptive update mode.
        bool adaptiveBusyBit = false;
        // Whether the response's id is kept in mRespRcpId.
        bool recordResponseId = false;
        // Whether a failed status only marks the answer (mStatusPass false, ERROR_STATUS) and the
        // id still decides, for answers whose status byte carries a value of its own.
        bool statusMarksOnly = false;
    };

    // The frame checks in their fixed order: recipient byte, relay wrapper, length, type,
    // status, id. Sets mPureResp, mStatusPass and mErrorCode as each step decides. mPureResp is
    // cleared first, so a response refused before it is stripped never leaves an earlier one.
    bool checkFrame(std::vector<std::uint8_t>& response, const FrameCheck& check);

    // For class parsers whose fields lie beyond the received bytes: the response is not this
    // packet's (length error), and nothing past its end was read.
    bool rejectShortResponse();

    // Appends one result holding the `count` bytes of mPureResp from `position` and accepts the
    // response; one too short for them is refused with the length error.
    bool acceptResultBytes(std::size_t position, std::size_t count);

    // The recipient byte that routes 1 and 3 put in front of the frame; nothing when the
    // registry has no device for the handle.
    std::optional<std::uint8_t> remoteRecipientByte() const;

public:
    // The recipient byte of frames to and from the device behind the attached one, for `handle`: its remote id in
    // LE Audio mode, else the relay role byte; nothing when the registry has no device for the handle.
    static std::optional<std::uint8_t> remoteRecipientByteFor(int handle);
};

} // namespace chipsdk
