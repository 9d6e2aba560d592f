#pragma once

#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/records/fota/FotaData.h"

#include <memory>

namespace chipsdk {

// Base of the firmware-update and storage commands: a 9 s response time-out, and a frame check
// that keeps the response's id and, in the adaptive update mode, reads bit 7 of the status byte
// as the device's busy flag, switching the handle's update between active and background pacing.
class BaseFotaRcpPacket : public BaseRcpPacket {
public:
    explicit BaseFotaRcpPacket(int handle);
    ~BaseFotaRcpPacket() override;

    bool respParser(std::vector<std::uint8_t>& response) override;

protected:
    // The frame check of every firmware packet.
    static FrameCheck firmwareFrameCheck()
    {
        FrameCheck check;
        check.adaptiveBusyBit = true;
        check.recordResponseId = true;
        return check;
    }

    // The handle's firmware-update state; nothing only for the handle 0xFFFF, which has none.
    std::shared_ptr<FotaData> fotaData() const;
};

} // namespace chipsdk
