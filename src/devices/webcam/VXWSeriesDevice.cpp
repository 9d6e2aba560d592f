/*
 * Turns each camera setting, movement and upgrade step into one call of a shared sender: sendGet()
 * for queries, sendSet() for values, sendAction() for commands without data. The methods keep no
 * state and name only the command; the table from commandTable() depends on the product. An
 * upgrade goes through writeToOTABegin(), writeToOTAFile() and writeToOTAEnd() in that order, and
 * the last two must be given the same file. The file itself bypasses the command senders and goes
 * out as raw packets through sendOutputData().
 */
#include "devices/webcam/VXWSeriesDevice.h"

#include "devices/core/ProductTable.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwarePacket.h"
#include "devices/report/Report7.h"
#include "devices/webcam/WebcamCommands.h"
#include "foundation/log/VXLogger.h"

namespace {

// Looks the type up in the product table instead of asking a device object, because
// firmwareStream() is static and has only the type number.
bool isPacedType(std::uint64_t deviceType)
{
    return devices::productRow(deviceType).has(devices::ProductFlag::kPacedFirmware);
}

} // namespace

VXWSeriesDevice::VXWSeriesDevice() = default;
VXWSeriesDevice::~VXWSeriesDevice() = default;

// The choice follows the product's flag on each call. The caller gets a pointer to a table it does
// not own.
const devices::CommandTable* VXWSeriesDevice::commandTable() const
{
    // Most of these cameras answer a flip query in the byte after the data byte; a few models in the
    // data byte itself.
    return product().has(devices::ProductFlag::kFlipsInDataByte) ? &webcam::dataByteFlipCommands()
                                                                 : &webcam::commands();
}

// The result tells only whether the query was written. The brightness itself comes later in a
// reply, so a caller must not take the return value for the setting. The other queries below work
// the same way.
int VXWSeriesDevice::writeToGetBrightness()
{
    return sendGet(webcam::Brightness);
}
// The value is handed on as given, with no limit applied in this class. A return of 0 means the
// report was written, not that the camera accepted the value.
int VXWSeriesDevice::writeToSetBrightness(std::int32_t value)
{
    return sendSet(webcam::Brightness, value);
}
int VXWSeriesDevice::writeToGetContrast()
{
    return sendGet(webcam::Contrast);
}
int VXWSeriesDevice::writeToSetContrast(std::int32_t value)
{
    return sendSet(webcam::Contrast, value);
}
int VXWSeriesDevice::writeToGetSaturation()
{
    return sendGet(webcam::Saturation);
}
int VXWSeriesDevice::writeToSetSaturation(std::int32_t value)
{
    return sendSet(webcam::Saturation, value);
}
int VXWSeriesDevice::writeToGetWhiteBalanceValue()
{
    return sendGet(webcam::WhiteBalanceValue);
}
int VXWSeriesDevice::writeToSetWhiteBalanceValue(std::int32_t value)
{
    return sendSet(webcam::WhiteBalanceValue, value);
}
int VXWSeriesDevice::writeToGetPLFreq()
{
    return sendGet(webcam::PowerLineFrequency);
}
// The parameter is wider than the one byte this setting travels in, so callers should pass only
// the small choice numbers of the setting.
int VXWSeriesDevice::writeToSetPLFreq(std::int64_t value)
{
    return sendSet(webcam::PowerLineFrequency, value);
}
int VXWSeriesDevice::writeToGetFocusValue()
{
    return sendGet(webcam::FocusValue);
}
int VXWSeriesDevice::writeToSetFocusValue(std::int32_t value)
{
    return sendSet(webcam::FocusValue, value);
}
int VXWSeriesDevice::writeToGetExposureValue()
{
    return sendGet(webcam::ExposureValue);
}
int VXWSeriesDevice::writeToSetExposureValue(std::int32_t value)
{
    return sendSet(webcam::ExposureValue, value);
}
int VXWSeriesDevice::writeToGetResolution()
{
    return sendGet(webcam::Resolution);
}
int VXWSeriesDevice::writeToSetResolution(std::int32_t value)
{
    return sendSet(webcam::Resolution, value);
}
int VXWSeriesDevice::writeToGetFrameRate()
{
    return sendGet(webcam::FrameRate);
}
int VXWSeriesDevice::writeToSetFrameRate(std::int32_t value)
{
    return sendSet(webcam::FrameRate, value);
}
int VXWSeriesDevice::writeToGetVision()
{
    return sendGet(webcam::Vision);
}
int VXWSeriesDevice::writeToSetVision(std::int32_t value)
{
    return sendSet(webcam::Vision, value);
}
int VXWSeriesDevice::writeToGetPriority()
{
    return sendGet(webcam::Priority);
}
int VXWSeriesDevice::writeToSetPriority(std::int64_t value)
{
    return sendSet(webcam::Priority, value);
}
int VXWSeriesDevice::writeToGetHDR()
{
    return sendGet(webcam::Hdr);
}
int VXWSeriesDevice::writeToSetHDR(bool on)
{
    return sendSet(webcam::Hdr, on);
}
int VXWSeriesDevice::writeToGetCameraMode()
{
    return sendGet(webcam::CameraMode);
}
int VXWSeriesDevice::writeToSetCameraModel(std::int64_t mode)
{
    return sendSet(webcam::CameraMode, mode);
}
int VXWSeriesDevice::writeToGetName()
{
    return sendGet(webcam::Name);
}
int VXWSeriesDevice::writeToGetExposureMode()
{
    return sendGet(webcam::ExposureMode);
}
// The bool goes on as it is. The wire values 2 and 1 are formed further down, so converting before
// this call would encode the mode twice.
int VXWSeriesDevice::writeToSetExposureMode(bool automatic)
{
    return sendSet(webcam::ExposureMode, automatic);
}
int VXWSeriesDevice::writeToGetFocusMode()
{
    return sendGet(webcam::FocusMode);
}
int VXWSeriesDevice::writeToSetFocusMode(bool on)
{
    return sendSet(webcam::FocusMode, on);
}
int VXWSeriesDevice::writeToGetFilter()
{
    return sendGet(webcam::Filter);
}
int VXWSeriesDevice::writeToSetFilter(std::int64_t preset)
{
    return sendSet(webcam::Filter, preset);
}
int VXWSeriesDevice::writeToGetSharpen()
{
    return sendGet(webcam::Sharpness);
}
int VXWSeriesDevice::writeToSetSharpen(std::int32_t value)
{
    return sendSet(webcam::Sharpness, value);
}
int VXWSeriesDevice::writeToGetWhiteBalanceMode()
{
    return sendGet(webcam::WhiteBalanceMode);
}
int VXWSeriesDevice::writeToSetWhiteBalanceMode(bool on)
{
    return sendSet(webcam::WhiteBalanceMode, on);
}
int VXWSeriesDevice::writeToGetZoomMode()
{
    return sendGet(webcam::ZoomMode);
}
int VXWSeriesDevice::writeToSetZoomMode(bool on)
{
    return sendSet(webcam::ZoomMode, on);
}
int VXWSeriesDevice::writeToGetZoomValue()
{
    return sendGet(webcam::ZoomValue);
}
int VXWSeriesDevice::writeToSetZoomValue(std::int32_t value)
{
    return sendSet(webcam::ZoomValue, value);
}
int VXWSeriesDevice::writeToGetWatermask()
{
    return sendGet(webcam::Watermask);
}
int VXWSeriesDevice::writeToSetWatermask(bool on)
{
    return sendSet(webcam::Watermask, on);
}
// The reply to this query and to the vertical one is where the two command tables differ: the data
// byte on some models, the byte after it on the others.
int VXWSeriesDevice::writeToGetHorizontalFlip()
{
    return sendGet(webcam::HorizontalFlip);
}
int VXWSeriesDevice::writeToSetHorizontalFlip(bool on)
{
    return sendSet(webcam::HorizontalFlip, on);
}
int VXWSeriesDevice::writeToGetVerticalFlip()
{
    return sendGet(webcam::VerticalFlip);
}
int VXWSeriesDevice::writeToSetVerticalFlip(bool on)
{
    return sendSet(webcam::VerticalFlip, on);
}
int VXWSeriesDevice::writeToGetProtection()
{
    return sendGet(webcam::Protection);
}
int VXWSeriesDevice::writeToSetProtection(bool on)
{
    return sendSet(webcam::Protection, on);
}
int VXWSeriesDevice::writeToGetNoiseRedution()
{
    return sendGet(webcam::NoiseReduction);
}
int VXWSeriesDevice::writeToSetNoiseRedution(bool on)
{
    return sendSet(webcam::NoiseReduction, on);
}
int VXWSeriesDevice::writeToGetHVB()
{
    return sendGet(webcam::Hvb);
}
int VXWSeriesDevice::writeToSetHVB(bool on)
{
    return sendSet(webcam::Hvb, on);
}

// The four moves carry no distance or position; the direction lies in the command alone.
int VXWSeriesDevice::writeToMoveTop()
{
    return sendAction(webcam::MoveTop);
}
int VXWSeriesDevice::writeToMoveBottom()
{
    return sendAction(webcam::MoveBottom);
}
int VXWSeriesDevice::writeToMoveLeft()
{
    return sendAction(webcam::MoveLeft);
}
int VXWSeriesDevice::writeToMoveRight()
{
    return sendAction(webcam::MoveRight);
}
int VXWSeriesDevice::writeToGetVersion()
{
    return sendGet(webcam::Version);
}
int VXWSeriesDevice::writeToGetSN()
{
    return sendGet(webcam::SerialNumber);
}
int VXWSeriesDevice::writeToReset()
{
    return sendAction(webcam::Reset);
}
// Has to be written before the first firmware packet. It carries neither the file's name nor its
// length; the length follows in writeToOTAEnd().
int VXWSeriesDevice::writeToOTABegin()
{
    return sendAction(webcam::UpgradeBegin);
}
// A return of 0 means the request was written. It says nothing about the outcome of the
// verification.
int VXWSeriesDevice::writeVerify()
{
    return sendAction(webcam::UpgradeVerify);
}

// The limit counts UTF-8 bytes, not characters. With room for 25 bytes, eight characters of three
// bytes each (24) fit, and nine (27) are refused.
int VXWSeriesDevice::writeToSetName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > report::report7Capacity(report::kReport7Size)) {
        VX_LOG_ERROR("camera name of %d bytes refused: at most %d fit one report", static_cast<int>(utf8.size()),
                     report::report7Capacity(report::kReport7Size));
        // Refused as a whole before anything is sent: cutting the name to fit could split a
        // character in the middle of its bytes.
        return -1;
    }
    return sendSetText(webcam::Name, name);
}

// The length is read from the disk again at this point, not remembered from the transfer. The file
// must therefore stay unchanged between writeToOTAFile() and this call, or the camera is told a
// length that differs from what it received.
int VXWSeriesDevice::writeToOTAEnd(const QString& path)
{
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return sendSet(webcam::UpgradeEnd, length);
}

// Describes one packet: 117 file bytes within 128, with the two checksum bytes at 126 and 127,
// which is why the checksum covers only bytes 0 to 125. A file of 1000 bytes takes nine packets,
// eight full ones (936 bytes) and a last one with 64. On a paced model the pauses add 9 times 8
// ms, or 72 ms.
report::FirmwareStreamShape VXWSeriesDevice::firmwareStream(std::uint64_t deviceType)
{
    return {.packetSize = kFirmwarePacketSize,
            .packetType = 0,
            .pieceBytes = kFirmwareChunkBytes,
            .crcOffset = kFirmwareCrcOffset,
            .crcKind = report::Crc16Kind::Usb,
            .featureReport = false,
            .pauseUs = isPacedType(deviceType) ? kPacedChunkPauseUs : 0,
            .prefix = report::PiecePrefix::None};
}

// Blocks until the stream ends. Cutting the file and building the packets is left to
// streamFirmware(); this method supplies the shape for its own device type and the two callbacks.
// Both callbacks use this object, so it must stay alive for the whole transfer.
int VXWSeriesDevice::writeToOTAFile(const QString& path)
{
    report::FirmwareStreamControl control;
    // Progress is addressed to the page delegate only, and on the thread that runs the transfer,
    // so a page has to switch threads before it touches its widgets.
    control.progress = [this](int percent) { reportUpgradeProgress(percent, devices::DeviceAudience::PageDelegate); };
    const report::FirmwareStreamResult streamed = report::streamFirmware(
        path, firmwareStream(deviceType()), [this](const QByteArray& packet) { return sendOutputData(packet); },
        control);
    // The reason for a failure goes only to the log; the caller sees just the result code.
    if (!streamed.error.isEmpty())
        VX_LOG_ERROR("%s (camera firmware %s: %s)", kSendPackageError, qUtf8Printable(path),
                     qUtf8Printable(streamed.error));
    return streamed.result;
}
