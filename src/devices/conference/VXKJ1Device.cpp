/*
 * Maps the camera's settings, queries and movements to entries of the conference command table.
 * Getters pass an entry to sendGet, setters pass the entry with a value to sendSet, and orders
 * without a value go through sendAction; the int each returns is the send call's own result, not
 * the setting. No value is checked or clamped here, so ranges are the caller's concern. setVersion
 * goes the other way: it takes in a version already read and announces it.
 */
#include "devices/conference/VXKJ1Device.h"

#include "devices/conference/ConferenceCommands.h"

VXKJ1Device::VXKJ1Device() = default;
VXKJ1Device::~VXKJ1Device() = default;

const devices::CommandTable* VXKJ1Device::commandTable() const
{
    // The address of the table conference::commands() refers to, so never null; the caller does
    // not own it.
    return &conference::commands();
}

int VXKJ1Device::writeToGetBrightness()
{
    return sendGet(conference::Brightness);
}
int VXKJ1Device::writeToSetBrightness(std::int32_t value)
{
    return sendSet(conference::Brightness, value);
}
int VXKJ1Device::writeToGetContrast()
{
    return sendGet(conference::Contrast);
}
// Despite the trailing C, this is the setter that belongs to writeToGetContrast: both use the
// Contrast entry.
int VXKJ1Device::writeToSetContrastC(std::int32_t value)
{
    return sendSet(conference::Contrast, value);
}
int VXKJ1Device::writeToGetSaturation()
{
    return sendGet(conference::Saturation);
}
int VXKJ1Device::writeToSetSaturation(std::int32_t value)
{
    return sendSet(conference::Saturation, value);
}
// White balance is spread over three entries: this value, the mode in WhitebalanceMode and the
// lock in WhiteBalanceLock. Setting one here sends nothing for the other two.
int VXKJ1Device::writeToGetWhitebalance()
{
    return sendGet(conference::Whitebalance);
}
int VXKJ1Device::writeToSetWhitebalance(std::int32_t value)
{
    return sendSet(conference::Whitebalance, value);
}
int VXKJ1Device::writeToGetAntiFlicker()
{
    return sendGet(conference::AntiFlicker);
}
int VXKJ1Device::writeToSetAntiFlicker(std::int32_t value)
{
    return sendSet(conference::AntiFlicker, value);
}
// Exposure, ExposureMode and ExposureLock are separate entries as well; the last is reached
// through the EVLock methods.
int VXKJ1Device::writeToGetExposure()
{
    return sendGet(conference::Exposure);
}
int VXKJ1Device::writeToSetExposure(std::int32_t value)
{
    return sendSet(conference::Exposure, value);
}
int VXKJ1Device::writeToGetHDR()
{
    return sendGet(conference::Hdr);
}
int VXKJ1Device::writeToSetHDR(bool on)
{
    return sendSet(conference::Hdr, on);
}
int VXKJ1Device::writeToGetExposureMode()
{
    return sendGet(conference::ExposureMode);
}
// True asks for automatic exposure. The value for manual exposure travels separately, through
// writeToSetExposure.
int VXKJ1Device::writeToSetExposureMode(bool automatic)
{
    return sendSet(conference::ExposureMode, automatic);
}
int VXKJ1Device::writeToGetVideoFilter()
{
    return sendGet(conference::VideoFilter);
}
// The setter to writeToGetVideoFilter, with a preset number as its value.
int VXKJ1Device::writeToSetViderFilter(std::int32_t preset)
{
    return sendSet(conference::VideoFilter, preset);
}
int VXKJ1Device::writeToGetSharpness()
{
    return sendGet(conference::Sharpness);
}
int VXKJ1Device::writeToSetSharpness(std::int32_t value)
{
    return sendSet(conference::Sharpness, value);
}
int VXKJ1Device::writeToGetWhitebalanceMode()
{
    return sendGet(conference::WhitebalanceMode);
}
int VXKJ1Device::writeToSetWhitebalanceMode(bool on)
{
    return sendSet(conference::WhitebalanceMode, on);
}
int VXKJ1Device::writeToGetZoomValue()
{
    return sendGet(conference::ZoomValue);
}
int VXKJ1Device::writeToSetZoomValue(std::int32_t value)
{
    return sendSet(conference::ZoomValue, value);
}
int VXKJ1Device::writeToGetHorizontalFlip()
{
    return sendGet(conference::HorizontalFlip);
}
int VXKJ1Device::writeToSetHorizontalFlip(bool on)
{
    return sendSet(conference::HorizontalFlip, on);
}
int VXKJ1Device::writeToGetVerticalFlip()
{
    return sendGet(conference::VerticalFlip);
}
int VXKJ1Device::writeToSetVerticalFlip(bool on)
{
    return sendSet(conference::VerticalFlip, on);
}
int VXKJ1Device::writeToGetShotModel()
{
    return sendGet(conference::ShotMode);
}
// Takes a 64-bit value, like the setters for shot direction, focus area and metering, while the
// other numeric setters take 32 bits. It is handed on as it comes, so an unknown mode is not
// stopped here.
int VXKJ1Device::writeToSetShotModel(std::int64_t mode)
{
    return sendSet(conference::ShotMode, mode);
}
int VXKJ1Device::writeToGetShotDirection()
{
    return sendGet(conference::ShotDirection);
}
int VXKJ1Device::writeToSetShotDirection(std::int64_t direction)
{
    return sendSet(conference::ShotDirection, direction);
}
int VXKJ1Device::writeToGetAutoFraming()
{
    return sendGet(conference::AutoFraming);
}
int VXKJ1Device::writeToSetAutoFraming(bool on)
{
    return sendSet(conference::AutoFraming, on);
}
int VXKJ1Device::writeToGetSpeechSeparation()
{
    return sendGet(conference::SpeechSeparation);
}
int VXKJ1Device::writeToSetSpeechSeparation(bool on)
{
    return sendSet(conference::SpeechSeparation, on);
}
int VXKJ1Device::writeToGetCameraAngle()
{
    return sendGet(conference::CameraAngle);
}
int VXKJ1Device::writeToSetCameraAngle(std::int32_t angle)
{
    return sendSet(conference::CameraAngle, angle);
}
int VXKJ1Device::writeToGetCameraDisabled()
{
    return sendGet(conference::CameraDisabled);
}
// The sense is inverted compared with the on/off setters around it: true turns the camera off,
// false turns it back on.
int VXKJ1Device::writeToSetCameraDisabled(bool disabled)
{
    return sendSet(conference::CameraDisabled, disabled);
}
int VXKJ1Device::writeToGetSensitivity()
{
    return sendGet(conference::Sensitivity);
}
int VXKJ1Device::writeToSetSensitivity(std::int32_t level)
{
    return sendSet(conference::Sensitivity, level);
}
int VXKJ1Device::writeToGetPanoramicFrame()
{
    return sendGet(conference::PanoramicFrame);
}
int VXKJ1Device::writeToSetPanoramicFrame(bool on)
{
    return sendSet(conference::PanoramicFrame, on);
}
// Uses the VideoNoiseReduction entry. The similarly spelt writeToGetNoiseReduction below uses
// NoiseReduction, a different entry, so the two pairs must not be swapped or merged.
int VXKJ1Device::writeToGetNoiseRedution()
{
    return sendGet(conference::VideoNoiseReduction);
}
int VXKJ1Device::writeToSetNoiseRedution(bool on)
{
    return sendSet(conference::VideoNoiseReduction, on);
}
int VXKJ1Device::writeToGetAutoFlip()
{
    return sendGet(conference::AutoFlip);
}
// A number, not a bool, unlike the horizontal and vertical flip setters.
int VXKJ1Device::writeToSetAutoFlip(std::int32_t value)
{
    return sendSet(conference::AutoFlip, value);
}
int VXKJ1Device::writeToGetAutoPowerON()
{
    return sendGet(conference::AutoPowerOn);
}
// Also a number: in the status packet read by decodeQlxStatus the auto power-on byte means on when
// it is 2, so a plain true, which converts to 1, would not match that coding.
int VXKJ1Device::writeToSetAutoPowerON(std::int32_t value)
{
    return sendSet(conference::AutoPowerOn, value);
}
int VXKJ1Device::writeToGetFocusArea()
{
    return sendGet(conference::FocusArea);
}
int VXKJ1Device::writeToSetFocusArea(std::int64_t area)
{
    return sendSet(conference::FocusArea, area);
}
int VXKJ1Device::writeToGetCustomMode()
{
    return sendGet(conference::CustomMode);
}
int VXKJ1Device::writeToSetCustomMode(bool on)
{
    return sendSet(conference::CustomMode, on);
}
int VXKJ1Device::writeToGetWBLockStatus()
{
    return sendGet(conference::WhiteBalanceLock);
}
// Locks or releases white balance alone; exposure and focus have lock setters of their own, so
// holding all three takes three calls.
int VXKJ1Device::writeToSetWBLockStatus(bool locked)
{
    return sendSet(conference::WhiteBalanceLock, locked);
}
int VXKJ1Device::writeToGetEVLockStatus()
{
    return sendGet(conference::ExposureLock);
}
int VXKJ1Device::writeToSetEVLockStatus(bool locked)
{
    return sendSet(conference::ExposureLock, locked);
}
int VXKJ1Device::writeToGetFocusLockStatus()
{
    return sendGet(conference::FocusLock);
}
int VXKJ1Device::writeToSetFocusLockStatus(bool locked)
{
    return sendSet(conference::FocusLock, locked);
}
int VXKJ1Device::writeToGetMetering()
{
    return sendGet(conference::Metering);
}
int VXKJ1Device::writeToSetMetering(std::int64_t metering)
{
    return sendSet(conference::Metering, metering);
}
// The counterpart of the VideoNoiseReduction pair above, on its own entry.
int VXKJ1Device::writeToGetNoiseReduction()
{
    return sendGet(conference::NoiseReduction);
}
int VXKJ1Device::writeToSetNoiseReduction(bool on)
{
    return sendSet(conference::NoiseReduction, on);
}
int VXKJ1Device::writeToGetMicrophoneSilence()
{
    return sendGet(conference::MicrophoneSilence);
}
int VXKJ1Device::writeToSetMicrophoneSilence(bool muted)
{
    return sendSet(conference::MicrophoneSilence, muted);
}

// Mac, version and serial number have getters only; no setter for them is defined here.
int VXKJ1Device::writeToGetMac()
{
    return sendGet(conference::Mac);
}
// Only sends the question. The answer comes as a separate reply, which a flasher waits for and
// turns into text before it calls setVersion.
int VXKJ1Device::writeToGetVersion()
{
    return sendGet(conference::Version);
}
int VXKJ1Device::writeToGetSN()
{
    return sendGet(conference::SerialNumber);
}
// Reset, the four moves, the zoom reset and the HID setup carry no value, hence sendAction. One
// call sends one order, and there is no matching stop among the moves.
int VXKJ1Device::writeToReset()
{
    return sendAction(conference::Reset);
}
int VXKJ1Device::writeToMoveUp()
{
    return sendAction(conference::MoveUp);
}
int VXKJ1Device::writeToMoveDown()
{
    return sendAction(conference::MoveDown);
}
int VXKJ1Device::writeToMoveLeft()
{
    return sendAction(conference::MoveLeft);
}
int VXKJ1Device::writeToMoveRight()
{
    return sendAction(conference::MoveRight);
}
int VXKJ1Device::writeToResetZoom()
{
    return sendAction(conference::ResetZoom);
}
int VXKJ1Device::writeToSetupHid()
{
    return sendAction(conference::SetupHid);
}
// Asks through the DefaultPowerLine entry, which is separate from the AntiFlicker setting and has
// no setter here.
int VXKJ1Device::writeToGetDefaultPLF()
{
    return sendGet(conference::DefaultPowerLine);
}

void VXKJ1Device::setVersion(const QString& version)
{
    // The base class takes the version first, so that it has been handed over by the time the
    // upgrade view is told. Without the second call the upgrade view would not get this notice
    // after a camera comes back from flashing.
    VXUSBDevice::setVersion(version);
    reportNewVersion(devices::DeviceAudience::UpgradeView);
}
