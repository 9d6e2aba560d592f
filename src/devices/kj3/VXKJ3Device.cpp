#include "devices/kj3/VXKJ3Device.h"

#include "devices/kj3/KJ3Commands.h"
#include "devices/report/ByteOrder.h"

VXKJ3Device::VXKJ3Device() = default;
VXKJ3Device::~VXKJ3Device() = default;

const devices::CommandTable* VXKJ3Device::commandTable() const
{
    return &kj3::commands();
}

int VXKJ3Device::hidGetSN()
{
    return sendGet(kj3::SerialNumber);
}

int VXKJ3Device::hidGetVersion(std::uint8_t control)
{
    return sendGet(kj3::Version, {}, control);
}

int VXKJ3Device::hidReset(bool flag, std::uint8_t control)
{
    return sendSet(kj3::Reset, flag, control);
}

int VXKJ3Device::hidGetSupplyVoltage()
{
    return sendGet(kj3::SupplyVoltage);
}

int VXKJ3Device::hidGetVideoMode()
{
    return sendGet(kj3::VideoMode);
}

int VXKJ3Device::hidSetVideoMode(std::uint8_t mode)
{
    return sendSet(kj3::VideoMode, mode);
}

int VXKJ3Device::hidGetAngle()
{
    return sendGet(kj3::Angle);
}

int VXKJ3Device::hidSetAngle(std::int16_t angle)
{
    return sendSet(kj3::Angle, static_cast<std::uint16_t>(angle));
}

int VXKJ3Device::hidGetFlip()
{
    return sendGet(kj3::Flip, report::byte(0));
}

int VXKJ3Device::hidSetFlip(std::uint8_t flip)
{
    return sendSetData(kj3::Flip, report::byte(flip) + report::byte(1));
}

int VXKJ3Device::hidGetVideoDisplay()
{
    return sendGet(kj3::VideoDisplay);
}

int VXKJ3Device::hidSetVideoDisplay(bool on)
{
    return sendSet(kj3::VideoDisplay, on);
}

int VXKJ3Device::hidGetPanoramicFrame()
{
    return sendGet(kj3::PanoramicFrame);
}

int VXKJ3Device::hidSetPanoramicFrame(bool on)
{
    return sendSet(kj3::PanoramicFrame, on);
}

int VXKJ3Device::hidGetSensitivity()
{
    return sendGet(kj3::Sensitivity);
}

int VXKJ3Device::hidSetsensitivity(std::uint8_t level)
{
    return sendSet(kj3::Sensitivity, level);
}

int VXKJ3Device::hidGetMuteStatus()
{
    return sendGet(kj3::Mute);
}

int VXKJ3Device::hidSetMute(bool mute)
{
    return sendSet(kj3::Mute, mute);
}
