#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// Base of the commands sent to an LE Audio dongle about the remote devices behind it. A failed
// frame check is reported as ERROR_STATUS, whatever check failed, so that the engine's failure text
// names the dongle's refusal.
class LeaRcpPacket : public BaseRcpPacket {
public:
    ~LeaRcpPacket() override;

    std::vector<std::uint8_t> genRcpPacket();

protected:
    LeaRcpPacket(int handle, const std::string& className, std::uint16_t rcpId);

    virtual std::vector<std::uint8_t> payloadBytes() const { return {}; }

    // The frame checks, any failure reported as ERROR_STATUS.
    bool checkLeaFrame(std::vector<std::uint8_t>& response);
    // The same, except that a failed status only marks the answer (mStatusPass false): the device
    // status answers carry the device's state at the status position.
    bool checkLeaFrameWithStatusValue(std::vector<std::uint8_t>& response);
    // Whether byte 7 of a checked answer repeats the request kind (get 0, set 1) of the
    // active-device commands; another kind is refused with a failed status and the echo-mismatch
    // code, a missing byte with the length error.
    bool repeatsRequestKind(std::uint8_t kind);
};

} // namespace chipsdk
