#include "devices/webcam/VXWSeriesDevice.h"

#include "devices/core/ProductTable.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwarePacket.h"
#include "devices/report/PacketPacer.h"
#include "devices/report/Report7.h"
#include "devices/webcam/WebcamCommands.h"
#include "foundation/log/VXLogger.h"

namespace {

bool isPacedType(std::uint64_t deviceType)
{
    return devices::productRow(deviceType).has(devices::ProductFlag::kPacedFirmware);
}

} // namespace

VXWSeriesDevice::VXWSeriesDevice() = default;
VXWSeriesDevice::~VXWSeriesDevice() = default;

const devices::CommandTable* VXWSeriesDevice::commandTable() const
{
    return &webcam::commands();
}

int VXWSeriesDevice::writeToGetBrightness()
{
    return sendGet(webcam::Brightness);
}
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
int VXWSeriesDevice::writeToOTABegin()
{
    return sendAction(webcam::UpgradeBegin);
}
int VXWSeriesDevice::writeVerify()
{
    return sendAction(webcam::UpgradeVerify);
}

int VXWSeriesDevice::writeToSetName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > report::report7Capacity(report::kReport7Size)) {
        VX_LOG_ERROR("camera name of %d bytes refused: at most %d fit one report", static_cast<int>(utf8.size()),
                     report::report7Capacity(report::kReport7Size));
        return -1;
    }
    return sendSetText(webcam::Name, name);
}

int VXWSeriesDevice::writeToOTAEnd(const QString& path)
{
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return sendSet(webcam::UpgradeEnd, length);
}

int VXWSeriesDevice::writeToOTAFile(const QString& path)
{
    FirmwareFile file;
    if (!file.open(path)) {
        VX_LOG_ERROR("camera firmware %s cannot be opened", qUtf8Printable(path));
        return -1;
    }
    const std::int64_t fileLength = file.size();
    PacketPacer pacer(kPacedChunkPauseUs);
    const bool paced = isPacedType(deviceType());
    int result = -1;
    std::uint32_t sequence = 0;
    std::int64_t sent = 0;
    const bool readable = file.forEachPiece(kFirmwareChunkBytes, [&](const QByteArray& chunk) {
        QByteArray packet =
            report::firmwarePacket(kFirmwarePacketSize, 0, sequence, static_cast<std::uint16_t>(chunk.size()), chunk);
        report::placeCrc16(packet, kFirmwareCrcOffset, report::Crc16Kind::Usb);
        sent += chunk.size();
        const int progress = static_cast<int>(static_cast<double>(sent) / static_cast<double>(fileLength) * 100.0);
        reportUpgradeProgress(progress, devices::DeviceAudience::PageDelegate);
        result = sendOutputData(packet);
        if (result == -1) {
            VX_LOG_ERROR("%s (chunk %u)", kSendPackageError, sequence);
            return false;
        }
        ++sequence;
        if (paced) pacer.pause();
        return true;
    });
    if (!readable) {
        VX_LOG_ERROR("camera firmware %s: read failed after %lld bytes: %s", qUtf8Printable(path),
                     static_cast<long long>(sent), qUtf8Printable(file.errorString()));
        return -1;
    }
    return result;
}
