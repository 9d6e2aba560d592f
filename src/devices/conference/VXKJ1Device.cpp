#include "devices/conference/VXKJ1Device.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"

using report::be16;
using report::byte;
using report::flag;
using report::Report7Header;

namespace {

QByteArray exposureFlag(bool automatic)
{
    return QByteArray(1, automatic ? '\2' : '\1');
}

} // namespace

VXKJ1Device::VXKJ1Device() = default;
VXKJ1Device::~VXKJ1Device() = default;

int VXKJ1Device::query(std::uint8_t group, std::uint8_t command)
{
    return sendOutputData(report::report7Query(group, command));
}

int VXKJ1Device::set(std::uint8_t group, std::uint8_t command, const QByteArray& data)
{
    return sendOutputData(report::report7Set(group, command, data));
}

int VXKJ1Device::writeToGetBrightness()
{
    return query(kCameraGroup, 1);
}
int VXKJ1Device::writeToSetBrightness(std::int32_t value)
{
    return setCamera(2, be16(value));
}
int VXKJ1Device::writeToGetContrast()
{
    return query(kCameraGroup, 3);
}
int VXKJ1Device::writeToSetContrastC(std::int32_t value)
{
    return setCamera(4, be16(value));
}
int VXKJ1Device::writeToGetSaturation()
{
    return query(kCameraGroup, 7);
}
int VXKJ1Device::writeToSetSaturation(std::int32_t value)
{
    return setCamera(8, be16(value));
}
int VXKJ1Device::writeToGetWhitebalance()
{
    return query(kCameraGroup, 11);
}
int VXKJ1Device::writeToSetWhitebalance(std::int32_t value)
{
    return setCamera(12, be16(value));
}
int VXKJ1Device::writeToGetAntiFlicker()
{
    return query(kCameraGroup, 15);
}
int VXKJ1Device::writeToSetAntiFlicker(std::int32_t value)
{
    // The camera takes the power-line frequency without length bytes.
    return sendOutputData(report::report7(kCameraGroup, 16, Report7Header::raw(0, 0, 0, 0), byte(value)));
}
int VXKJ1Device::writeToGetExposure()
{
    return query(kCameraGroup, 19);
}
int VXKJ1Device::writeToSetExposure(std::int32_t value)
{
    return setCamera(20, be16(value));
}
int VXKJ1Device::writeToGetHDR()
{
    return query(kCameraGroup, 29);
}
int VXKJ1Device::writeToSetHDR(bool on)
{
    return setCamera(30, flag(on));
}
int VXKJ1Device::writeToGetExposureMode()
{
    return query(kCameraGroup, 35);
}
int VXKJ1Device::writeToSetExposureMode(bool automatic)
{
    return setCamera(36, exposureFlag(automatic));
}
int VXKJ1Device::writeToGetVideoFilter()
{
    return query(kCameraGroup, 39);
}
int VXKJ1Device::writeToSetViderFilter(std::int32_t preset)
{
    return setCamera(40, byte(preset));
}
int VXKJ1Device::writeToGetSharpness()
{
    return query(kCameraGroup, 41);
}
int VXKJ1Device::writeToSetSharpness(std::int32_t value)
{
    // Byte 6 stays 0 although two data bytes follow; the camera reads the value regardless.
    return sendOutputData(report::report7(kCameraGroup, 42, Report7Header::raw(0, 2, 2, 0), be16(value)));
}
int VXKJ1Device::writeToGetWhitebalanceMode()
{
    return query(kCameraGroup, 43);
}
int VXKJ1Device::writeToSetWhitebalanceMode(bool on)
{
    return sendOutputData(report::report7(kCameraGroup, 44, Report7Header::raw(0, 0, 0, 0), flag(on)));
}
int VXKJ1Device::writeToGetZoomValue()
{
    return query(kCameraGroup, 47);
}
int VXKJ1Device::writeToSetZoomValue(std::int32_t value)
{
    // Byte 4 is 2, giving a total length of 0x0202: the camera expects exactly this header.
    return sendOutputData(report::report7(kCameraGroup, 48, Report7Header::raw(0, 2, 2, 2), be16(value)));
}
int VXKJ1Device::writeToGetHorizontalFlip()
{
    return query(kCameraGroup, 51);
}
int VXKJ1Device::writeToSetHorizontalFlip(bool on)
{
    return setCamera(52, flag(on));
}
int VXKJ1Device::writeToGetVerticalFlip()
{
    return query(kCameraGroup, 53);
}
int VXKJ1Device::writeToSetVerticalFlip(bool on)
{
    return setCamera(54, flag(on));
}
int VXKJ1Device::writeToGetShotModel()
{
    return query(kCameraGroup, 67);
}
int VXKJ1Device::writeToSetShotModel(std::int64_t mode)
{
    return setCamera(68, byte(mode));
}
int VXKJ1Device::writeToGetShotDirection()
{
    return query(kCameraGroup, 69);
}
int VXKJ1Device::writeToSetShotDirection(std::int64_t direction)
{
    return setCamera(70, byte(direction));
}
int VXKJ1Device::writeToGetAutoFraming()
{
    return query(kCameraGroup, 71);
}
int VXKJ1Device::writeToSetAutoFraming(bool on)
{
    return setCamera(72, flag(on));
}
// Speech separation is queried with 75 and set with 74.
int VXKJ1Device::writeToGetSpeechSeparation()
{
    return query(kCameraGroup, 75);
}
int VXKJ1Device::writeToSetSpeechSeparation(bool on)
{
    return setCamera(74, flag(on));
}
int VXKJ1Device::writeToGetCameraAngle()
{
    return query(kCameraGroup, 76);
}
int VXKJ1Device::writeToSetCameraAngle(std::int32_t angle)
{
    return setCamera(77, be16(angle));
}
int VXKJ1Device::writeToGetCameraDisabled()
{
    return query(kCameraGroup, 79);
}
int VXKJ1Device::writeToSetCameraDisabled(bool disabled)
{
    return setCamera(80, flag(disabled));
}
int VXKJ1Device::writeToGetSensitivity()
{
    return query(kCameraGroup, 81);
}
int VXKJ1Device::writeToSetSensitivity(std::int32_t level)
{
    return setCamera(82, byte(level));
}
int VXKJ1Device::writeToGetPanoramicFrame()
{
    return query(kCameraGroup, 83);
}
// The panoramic frame is on when the camera reads 0.
int VXKJ1Device::writeToSetPanoramicFrame(bool on)
{
    return setCamera(84, flag(!on));
}
int VXKJ1Device::writeToGetNoiseRedution()
{
    return query(kCameraGroup, 85);
}
int VXKJ1Device::writeToSetNoiseRedution(bool on)
{
    return setCamera(86, flag(on));
}
// Auto flip is queried with 92 and set with 91, without length bytes.
int VXKJ1Device::writeToGetAutoFlip()
{
    return query(kCameraGroup, 92);
}
int VXKJ1Device::writeToSetAutoFlip(std::int32_t value)
{
    return sendOutputData(report::report7(kCameraGroup, 91, Report7Header::raw(0, 0, 0, 0), byte(value)));
}
int VXKJ1Device::writeToGetAutoPowerON()
{
    return query(kCameraGroup, 93);
}
// The camera counts the auto power-on setting from 1.
int VXKJ1Device::writeToSetAutoPowerON(std::int32_t value)
{
    return setCamera(94, byte(std::int64_t(value) + 1));
}
int VXKJ1Device::writeToGetFocusArea()
{
    return query(kCameraGroup, 96);
}
int VXKJ1Device::writeToSetFocusArea(std::int64_t area)
{
    return setCamera(97, byte(area));
}
int VXKJ1Device::writeToGetCustomMode()
{
    return query(kCameraGroup, 108);
}
int VXKJ1Device::writeToSetCustomMode(bool on)
{
    return setCamera(109, flag(on));
}
int VXKJ1Device::writeToGetWBLockStatus()
{
    return query(kCameraGroup, 110);
}
int VXKJ1Device::writeToSetWBLockStatus(bool locked)
{
    return setCamera(111, flag(locked));
}
int VXKJ1Device::writeToGetEVLockStatus()
{
    return query(kCameraGroup, 112);
}
int VXKJ1Device::writeToSetEVLockStatus(bool locked)
{
    return setCamera(113, flag(locked));
}
int VXKJ1Device::writeToGetFocusLockStatus()
{
    return query(kCameraGroup, 114);
}
int VXKJ1Device::writeToSetFocusLockStatus(bool locked)
{
    return setCamera(115, flag(locked));
}
int VXKJ1Device::writeToGetMetering()
{
    return query(kMeteringGroup, 15);
}
int VXKJ1Device::writeToSetMetering(std::int64_t metering)
{
    return set(kMeteringGroup, 16, byte(metering));
}
int VXKJ1Device::writeToGetNoiseReduction()
{
    return query(kDeviceGroup, 5);
}
int VXKJ1Device::writeToSetNoiseReduction(bool on)
{
    return set(kDeviceGroup, 6, flag(on));
}
int VXKJ1Device::writeToGetMicrophoneSilence()
{
    return query(kDeviceGroup, 34);
}
int VXKJ1Device::writeToSetMicrophoneSilence(bool muted)
{
    return set(kDeviceGroup, 35, flag(muted));
}

int VXKJ1Device::writeToGetMac()
{
    return query(kDeviceGroup, 1);
}
int VXKJ1Device::writeToGetVersion()
{
    return query(kDeviceGroup, 9);
}
int VXKJ1Device::writeToGetSN()
{
    return query(kDeviceGroup, 18);
}
int VXKJ1Device::writeToReset()
{
    return query(kDeviceGroup, 20);
}
int VXKJ1Device::writeToMoveUp()
{
    return query(kCameraGroup, 57);
}
int VXKJ1Device::writeToMoveDown()
{
    return query(kCameraGroup, 58);
}
int VXKJ1Device::writeToMoveLeft()
{
    return query(kCameraGroup, 59);
}
int VXKJ1Device::writeToMoveRight()
{
    return query(kCameraGroup, 60);
}
int VXKJ1Device::writeToResetZoom()
{
    return query(kCameraGroup, 66);
}
int VXKJ1Device::writeToSetupHid()
{
    return query(kCameraGroup, 78);
}
int VXKJ1Device::writeToGetDefaultPLF()
{
    return query(kCameraGroup, 98);
}

void VXKJ1Device::receiveData(const QByteArray& report)
{
    // Replaces the base delivery: the page first, then the upgrade view, each once.
    if (VXHIDDeviceDelegate* page = hidDeviceDelegate()) page->hidReadData(report, this);
    if (VXHIDDeviceDelegate* upgradeView = hidDeviceUpgradeDelegate()) upgradeView->hidReadData(report, this);
}

void VXKJ1Device::setVersion(const QString& version)
{
    VXUSBDevice::setVersion(version);
    if (VXHIDDeviceDelegate* upgradeView = hidDeviceUpgradeDelegate()) upgradeView->gotNewVersion();
}
