#include "devices/kj3/VXKJ3Device.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report9.h"

using report::Report9Header;

namespace {

constexpr std::uint8_t kPower = 0;
constexpr std::uint8_t kIdentity = 1;
constexpr std::uint8_t kImage = 4;
constexpr std::uint8_t kAudio = 5;

} // namespace

VXKJ3Device::VXKJ3Device() = default;
VXKJ3Device::~VXKJ3Device() = default;

int VXKJ3Device::hidGetSN()
{
    return sendOutputData(report::report9(0, kIdentity, 0, 3, Report9Header::raw(0, 0, 0, 1)));
}

int VXKJ3Device::hidGetVersion(std::uint8_t control)
{
    return sendOutputData(report::report9(control, kIdentity, 0, 4, {}));
}

int VXKJ3Device::hidReset(bool flag, std::uint8_t control)
{
    // The packet length reads 0 although the flag follows.
    return sendOutputData(
        report::report9(control, kIdentity, 0, 5, Report9Header::raw(0, 1, 0, 0), report::flag(flag)));
}

int VXKJ3Device::hidGetSupplyVoltage()
{
    return sendOutputData(report::report9(0, kPower, 0, 10, {}));
}

int VXKJ3Device::hidGetVideoMode()
{
    return sendOutputData(report::report9(0, kImage, 0, 32, Report9Header::raw(0, 0, 0, 1)));
}

int VXKJ3Device::hidSetVideoMode(std::uint8_t mode)
{
    return sendOutputData(report::report9(0, kImage, 0, 31, Report9Header::regular(1), report::byte(mode)));
}

int VXKJ3Device::hidGetAngle()
{
    return sendOutputData(report::report9(0, kImage, 0, 36, {}));
}

int VXKJ3Device::hidSetAngle(std::int16_t angle)
{
    // Two data bytes, low byte first, behind lengths of 1.
    return sendOutputData(
        report::report9(0, kImage, 0, 35, Report9Header::regular(1), report::le16(static_cast<std::uint16_t>(angle))));
}

int VXKJ3Device::hidGetFlip()
{
    return sendOutputData(report::report9(0, kImage, 0, 7, Report9Header::regular(1), report::byte(0)));
}

int VXKJ3Device::hidSetFlip(std::uint8_t flip)
{
    return sendOutputData(
        report::report9(0, kImage, 0, 8, Report9Header::raw(0, 2, 0, 0), report::byte(flip) + report::byte(1)));
}

int VXKJ3Device::hidGetVideoDisplay()
{
    return sendOutputData(report::report9(0, kImage, 0, 46, {}));
}

int VXKJ3Device::hidSetVideoDisplay(bool on)
{
    return sendOutputData(report::report9(0, kImage, 0, 45, Report9Header::regular(1), report::flag(on)));
}

int VXKJ3Device::hidGetPanoramicFrame()
{
    return sendOutputData(report::report9(0, kImage, 0, 48, {}));
}

int VXKJ3Device::hidSetPanoramicFrame(bool on)
{
    return sendOutputData(report::report9(0, kImage, 0, 47, Report9Header::regular(1), report::flag(on)));
}

int VXKJ3Device::hidGetSensitivity()
{
    return sendOutputData(report::report9(0, kImage, 1, 7, {}));
}

int VXKJ3Device::hidSetsensitivity(std::uint8_t level)
{
    return sendOutputData(report::report9(0, kImage, 1, 6, Report9Header::regular(1), report::byte(level)));
}

int VXKJ3Device::hidGetMuteStatus()
{
    return sendOutputData(report::report9(0, kAudio, 0, 7, Report9Header::raw(0, 0, 0, 1)));
}

int VXKJ3Device::hidSetMute(bool mute)
{
    return sendOutputData(report::report9(0, kAudio, 0, 6, Report9Header::regular(1), report::flag(mute)));
}
