#pragma once

#include "chipsdk/command/ByteEchoPacket.h"

namespace chipsdk {

// Switches noise control on with one of the chip's filters (RCP id 0x0E06, sub-command 0x0A):
// payload 00, 0A, filter code and, in the three-argument form the settings task uses, the ANC mode.
// The answer echoes the sub-command; no result. The two-argument form wants one byte more of answer.
class SetAncOnCmd : public ByteEchoPacket {
public:
    static constexpr std::uint8_t kAncOn = 0x0A;

    SetAncOnCmd(int handle, unsigned char filter);
    SetAncOnCmd(int handle, unsigned char filter, unsigned char mode);
    ~SetAncOnCmd() override;

    std::uint8_t mAncId = kAncOn;
    std::uint8_t mFilter = 0;
    std::uint8_t mAncMode = 0;
    bool mHasAncMode = false;

protected:
    std::uint8_t echoedByte() const override { return mAncId; }
    std::vector<std::uint8_t> payloadBytes() const override;
};

} // namespace chipsdk
