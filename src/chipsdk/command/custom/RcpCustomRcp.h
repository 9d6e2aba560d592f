#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chipsdk {

// Sends an RCP frame the caller composed (mCustomCmd: start byte, type, length, id, payload) behind
// the recipient byte of its route, and hands back the whole answer. A relayed command must carry
// its own relay wrapper: none is added.
//
// The answer is matched on what any frame has: it must come from the recipient the command went
// to, carry the expected type (mCustomRespType) and the command's RCP id; its status is the
// caller's to read. The result is the answer as received, recipient byte included.
//
// A command shorter than a frame header names no id to wait for: building it yields an empty frame,
// which is never sent, so the packet runs into its time-out.
class RcpCustomRcp : public BaseRcpPacket {
public:
    // Through a dongle the custom command always goes to the dongle's first headset, whatever
    // recipient byte a role query stored for other commands.
    static constexpr std::uint8_t kDongleRecipient = 0x80;
    // Recipient byte, start byte, type, length and id: the shortest answer that can be matched.
    static constexpr std::size_t kMinAnswerLength = 7;

    explicit RcpCustomRcp(int handle);
    ~RcpCustomRcp() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::vector<std::uint8_t> mCustomCmd;
    std::uint8_t mCustomRespType = kTypeResponse;
    std::uint16_t mCustomRcpId = 0;

private:
    // The recipient byte the frame was sent with; nothing for routes that carry none.
    std::optional<std::uint8_t> mSentRecipient;
};

} // namespace chipsdk
