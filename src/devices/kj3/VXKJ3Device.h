#pragma once

#include "devices/core/VXHIDDevice.h"

#include <cstdint>

// The device object of the KJ3 conference camera: its HID commands in 32-byte reports 9. Several
// commands carry a packet length that does not match their data; the camera reads them that way,
// so they are sent exactly as it expects. The address is 0 except where a `control` is given.
//
// Threads: commands run on the caller's thread and block it for the write.
class VXKJ3Device : public VXHIDDevice {
public:
    VXKJ3Device();
    ~VXKJ3Device() override;

    int hidGetSN();
    int hidGetVersion(std::uint8_t control);
    int hidReset(bool flag, std::uint8_t control);
    int hidGetSupplyVoltage();
    int hidGetVideoMode();
    int hidSetVideoMode(std::uint8_t mode);
    int hidGetAngle();
    int hidSetAngle(std::int16_t angle);
    int hidGetFlip();
    int hidSetFlip(std::uint8_t flip);
    int hidGetVideoDisplay();
    int hidSetVideoDisplay(bool on);
    int hidGetPanoramicFrame();
    int hidSetPanoramicFrame(bool on);
    int hidGetSensitivity();
    int hidSetsensitivity(std::uint8_t level);
    int hidGetMuteStatus();
    int hidSetMute(bool mute);

    const devices::CommandTable* commandTable() const override;
};
