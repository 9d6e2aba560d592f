#include "devices/webcam/VXWSeriesDevice.h"

#include "devices/core/ProductTable.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwarePacket.h"
#include "devices/report/PacketPacer.h"
#include "devices/report/Report7.h"
#include "foundation/log/VXLogger.h"

using report::be16;
using report::byte;
using report::flag;

namespace {

// The exposure mode goes as 2 for automatic and 1 for manual.
QByteArray exposureFlag(bool automatic)
{
    return QByteArray(1, automatic ? '\2' : '\1');
}

bool isPacedType(std::uint64_t deviceType)
{
    return devices::productRow(deviceType).has(devices::ProductFlag::kPacedFirmware);
}

} // namespace

VXWSeriesDevice::VXWSeriesDevice() = default;
VXWSeriesDevice::~VXWSeriesDevice() = default;

int VXWSeriesDevice::query(std::uint8_t group, std::uint8_t command)
{
    return sendOutputData(report::report7Query(group, command));
}

int VXWSeriesDevice::set(std::uint8_t command, const QByteArray& data)
{
    return sendOutputData(report::report7Set(kCameraGroup, command, data));
}

int VXWSeriesDevice::writeToGetBrightness()
{
    return query(kCameraGroup, 1);
}
int VXWSeriesDevice::writeToSetBrightness(std::int32_t value)
{
    return set(2, be16(value));
}
int VXWSeriesDevice::writeToGetContrast()
{
    return query(kCameraGroup, 3);
}
int VXWSeriesDevice::writeToSetContrast(std::int32_t value)
{
    return set(4, be16(value));
}
int VXWSeriesDevice::writeToGetSaturation()
{
    return query(kCameraGroup, 7);
}
int VXWSeriesDevice::writeToSetSaturation(std::int32_t value)
{
    return set(8, be16(value));
}
int VXWSeriesDevice::writeToGetWhiteBalanceValue()
{
    return query(kCameraGroup, 11);
}
int VXWSeriesDevice::writeToSetWhiteBalanceValue(std::int32_t value)
{
    return set(12, be16(value));
}
int VXWSeriesDevice::writeToGetPLFreq()
{
    return query(kCameraGroup, 15);
}
int VXWSeriesDevice::writeToSetPLFreq(std::int64_t value)
{
    return set(16, byte(value));
}
int VXWSeriesDevice::writeToGetFocusValue()
{
    return query(kCameraGroup, 17);
}
int VXWSeriesDevice::writeToSetFocusValue(std::int32_t value)
{
    return set(18, be16(value));
}
int VXWSeriesDevice::writeToGetExposureValue()
{
    return query(kCameraGroup, 19);
}
int VXWSeriesDevice::writeToSetExposureValue(std::int32_t value)
{
    return set(20, be16(value));
}
int VXWSeriesDevice::writeToGetResolution()
{
    return query(kCameraGroup, 21);
}
int VXWSeriesDevice::writeToSetResolution(std::int32_t value)
{
    return set(22, be16(value));
}
int VXWSeriesDevice::writeToGetFrameRate()
{
    return query(kCameraGroup, 23);
}
int VXWSeriesDevice::writeToSetFrameRate(std::int32_t value)
{
    return set(24, be16(value));
}
int VXWSeriesDevice::writeToGetVision()
{
    return query(kCameraGroup, 25);
}
int VXWSeriesDevice::writeToSetVision(std::int32_t value)
{
    return set(26, be16(value));
}
int VXWSeriesDevice::writeToGetPriority()
{
    return query(kCameraGroup, 27);
}
int VXWSeriesDevice::writeToSetPriority(std::int64_t value)
{
    return set(28, byte(value));
}
int VXWSeriesDevice::writeToGetHDR()
{
    return query(kCameraGroup, 29);
}
int VXWSeriesDevice::writeToSetHDR(bool on)
{
    return set(30, flag(on));
}
int VXWSeriesDevice::writeToGetCameraMode()
{
    return query(kCameraGroup, 31);
}
int VXWSeriesDevice::writeToSetCameraModel(std::int64_t mode)
{
    return set(32, byte(mode));
}
int VXWSeriesDevice::writeToGetName()
{
    return query(kCameraGroup, 33);
}
int VXWSeriesDevice::writeToGetExposureMode()
{
    return query(kCameraGroup, 35);
}
int VXWSeriesDevice::writeToSetExposureMode(bool automatic)
{
    return set(36, exposureFlag(automatic));
}
int VXWSeriesDevice::writeToGetFocusMode()
{
    return query(kCameraGroup, 37);
}
int VXWSeriesDevice::writeToSetFocusMode(bool on)
{
    return set(38, flag(on));
}
int VXWSeriesDevice::writeToGetFilter()
{
    return query(kCameraGroup, 39);
}
int VXWSeriesDevice::writeToSetFilter(std::int64_t preset)
{
    return set(40, byte(preset));
}
int VXWSeriesDevice::writeToGetSharpen()
{
    return query(kCameraGroup, 41);
}
int VXWSeriesDevice::writeToSetSharpen(std::int32_t value)
{
    return set(42, be16(value));
}
int VXWSeriesDevice::writeToGetWhiteBalanceMode()
{
    return query(kCameraGroup, 43);
}
int VXWSeriesDevice::writeToSetWhiteBalanceMode(bool on)
{
    return set(44, flag(on));
}
int VXWSeriesDevice::writeToGetZoomMode()
{
    return query(kCameraGroup, 45);
}
int VXWSeriesDevice::writeToSetZoomMode(bool on)
{
    return set(46, flag(on));
}
int VXWSeriesDevice::writeToGetZoomValue()
{
    return query(kCameraGroup, 47);
}
int VXWSeriesDevice::writeToSetZoomValue(std::int32_t value)
{
    return set(48, be16(value));
}
int VXWSeriesDevice::writeToGetWatermask()
{
    return query(kCameraGroup, 49);
}
int VXWSeriesDevice::writeToSetWatermask(bool on)
{
    return set(50, flag(on));
}
int VXWSeriesDevice::writeToGetHorizontalFlip()
{
    return query(kCameraGroup, 51);
}
int VXWSeriesDevice::writeToSetHorizontalFlip(bool on)
{
    return set(52, flag(on));
}
int VXWSeriesDevice::writeToGetVerticalFlip()
{
    return query(kCameraGroup, 53);
}
int VXWSeriesDevice::writeToSetVerticalFlip(bool on)
{
    return set(54, flag(on));
}
int VXWSeriesDevice::writeToGetProtection()
{
    return query(kCameraGroup, 55);
}
int VXWSeriesDevice::writeToSetProtection(bool on)
{
    return set(56, flag(on));
}
int VXWSeriesDevice::writeToGetNoiseRedution()
{
    return query(kCameraGroup, 85);
}
int VXWSeriesDevice::writeToSetNoiseRedution(bool on)
{
    return set(86, flag(on));
}
int VXWSeriesDevice::writeToGetHVB()
{
    return query(kCameraGroup, 91);
}
int VXWSeriesDevice::writeToSetHVB(bool on)
{
    return set(92, flag(on));
}

int VXWSeriesDevice::writeToMoveTop()
{
    return query(kCameraGroup, 57);
}
int VXWSeriesDevice::writeToMoveBottom()
{
    return query(kCameraGroup, 58);
}
int VXWSeriesDevice::writeToMoveLeft()
{
    return query(kCameraGroup, 59);
}
int VXWSeriesDevice::writeToMoveRight()
{
    return query(kCameraGroup, 60);
}
int VXWSeriesDevice::writeToGetVersion()
{
    return query(kDeviceGroup, 9);
}
int VXWSeriesDevice::writeToGetSN()
{
    return query(kDeviceGroup, 18);
}
int VXWSeriesDevice::writeToReset()
{
    return query(kDeviceGroup, 20);
}
int VXWSeriesDevice::writeToOTABegin()
{
    return query(kUpgradeGroup, 1);
}
int VXWSeriesDevice::writeVerify()
{
    return query(kUpgradeGroup, 4);
}

int VXWSeriesDevice::writeToSetName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > report::report7Capacity(report::kReport7Size)) {
        VX_LOG_ERROR("camera name of %d bytes refused: at most %d fit one report", static_cast<int>(utf8.size()),
                     report::report7Capacity(report::kReport7Size));
        return -1;
    }
    return set(34, utf8);
}

int VXWSeriesDevice::writeToOTAEnd(const QString& path)
{
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return sendOutputData(report::report7(kUpgradeGroup, 5, report::Report7Header::regular(4), report::be32(length)));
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
        if (auto* delegate = hidDeviceDelegate()) delegate->upgradeProgress(progress);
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
