#include "devices/headset/VXESHeadsDevice.h"

#include "devices/headset/HeadsetCommands.h"
#include "devices/headset/HeadsetCrc32.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwarePacket.h"
#include "devices/report/Report7.h"
#include "devices/update/OneFileStream.h"
#include "foundation/crc/CRCTools.h"
#include "foundation/log/VXLogger.h"

using report::be16;
using report::be32;
using report::byte;
using report::flag;

namespace {

constexpr int kPacketSize = 64;
constexpr int kInfoCrcOffset = 33;
constexpr int kLongCrcOffset = 62;
constexpr int kReadPieceBytes = 16384;

// The last `count` bytes of a file, or nothing when it is shorter or cannot be read.
std::optional<QByteArray> tailOf(const QString& path, int count)
{
    FirmwareFile file;
    if (!file.open(path) || file.size() < count || !file.seek(file.size() - count)) return std::nullopt;
    std::optional<QByteArray> tail = file.read(count);
    if (!tail || tail->size() != count) return std::nullopt;
    return tail;
}

} // namespace

VXESHeadsDevice::VXESHeadsDevice() = default;
VXESHeadsDevice::~VXESHeadsDevice() = default;

const devices::CommandTable* VXESHeadsDevice::commandTable() const
{
    return &headset::commands();
}

int VXESHeadsDevice::writeToGetVersion()
{
    return sendGet(headset::Version);
}
int VXESHeadsDevice::writeToGetSN()
{
    return sendGet(headset::SerialNumber);
}
int VXESHeadsDevice::writeToGetName()
{
    return sendGet(headset::Name);
}
int VXESHeadsDevice::writeToGetStandByTime()
{
    return sendGet(headset::StandbyTime);
}
int VXESHeadsDevice::writeToGetShutDownTime()
{
    return sendGet(headset::ShutDownTime);
}
int VXESHeadsDevice::writeToGetBeep()
{
    return sendGet(headset::Beep);
}
int VXESHeadsDevice::writeToReset()
{
    return sendAction(headset::Reset);
}
int VXESHeadsDevice::writeToGetMonitor()
{
    return sendGet(headset::Monitor);
}
int VXESHeadsDevice::writeToGetRemainingTime()
{
    return sendGet(headset::RemainingTime);
}
int VXESHeadsDevice::writeToGetTouchStatus()
{
    return sendGet(headset::TouchStatus);
}

int VXESHeadsDevice::writeToSetName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > report::report7Capacity(report::kReport7Size)) {
        VX_LOG_ERROR("headset name of %d bytes refused", static_cast<int>(utf8.size()));
        return -1;
    }
    return sendSetText(headset::Name, name);
}

int VXESHeadsDevice::writeToSetStandByTime(std::int64_t time)
{
    return sendSet(headset::StandbyTime, time);
}

int VXESHeadsDevice::writeToSetShutDownTime(std::int64_t time)
{
    return sendSet(headset::ShutDownTime, time);
}

int VXESHeadsDevice::writeToSetBeep(bool on, std::int64_t languageIndex)
{
    return sendSetData(headset::Beep, byte(3) + flag(on) + byte(languageIndex));
}

int VXESHeadsDevice::writeToSetMonitor(bool on)
{
    return sendSet(headset::Monitor, on);
}

int VXESHeadsDevice::writeToSetTouchStatusWithWear(bool wear, bool mute)
{
    return sendSetData(headset::TouchStatus, flag(wear) + flag(mute));
}

int VXESHeadsDevice::writeToUpgradeBegin(std::int64_t type, const QString& path)
{
    if (type != 2) return sendSetData(headset::UpgradeBegin, byte(type));
    std::uint32_t crc = 0;
    if (CRCTools::calc_img_crc(path, &crc) != 0) {
        VX_LOG_ERROR("upgrade begin: image %s cannot be read", qUtf8Printable(path));
        return -1;
    }
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return sendSetData(headset::UpgradeBegin, byte(2) + be32(length) + be32(crc));
}

int VXESHeadsDevice::writeToUpgradeBegin()
{
    return sendOutputData(report::firmwarePacket(kPacketSize, 1, 0, 0, {}));
}

int VXESHeadsDevice::writeToUpgradeFile(const QString& path)
{
    return streamOneFile(*this, path, &upgrading_);
}

int VXESHeadsDevice::writeToUpgradeEnd(const QString& path)
{
    if (!FirmwareFile::exists(path)) {
        VX_LOG_ERROR("upgrade end: firmware %s is missing", qUtf8Printable(path));
        return -1;
    }
    // The end packet keeps the report-7 layout in bytes 3 to 6: 0, 0, 4, 4, then the length.
    QByteArray packet(kPacketSize, '\0');
    packet[0] = 8;
    packet[1] = static_cast<char>(kUpgradeGroup);
    packet[2] = 5;
    packet[5] = 4;
    packet[6] = 4;
    report::putBe32(packet, 7, static_cast<std::uint32_t>(FirmwareFile::lengthOf(path)));
    return sendOutputData(packet);
}

std::optional<std::uint32_t> VXESHeadsDevice::file1Crc(const QString& path)
{
    FirmwareFile file;
    if (!file.open(path) || file.size() < kFile1HeadBytes + kFileTailBytes || !file.seek(kFile1HeadBytes))
        return std::nullopt;
    std::int64_t remaining = file.size() - kFile1HeadBytes - kFileTailBytes;
    std::uint32_t crc = 0;
    while (remaining > 0) {
        const std::optional<QByteArray> piece = file.read(std::min<std::int64_t>(remaining, kReadPieceBytes));
        if (!piece || piece->isEmpty()) return std::nullopt;
        crc = utils_crc32(crc, *piece);
        remaining -= piece->size();
    }
    return crc;
}

std::uint32_t VXESHeadsDevice::getES21File1CRC32(const QString& path)
{
    return file1Crc(path).value_or(kNoCrc);
}

int VXESHeadsDevice::writeToUpgradeFile1InfoWithPath1(const QString& path1, const QString& path2)
{
    const std::optional<std::uint32_t> crc1 = file1Crc(path1);
    const std::optional<QByteArray> tail1 = tailOf(path1, kFileTailBytes);
    const std::optional<QByteArray> tail2 = tailOf(path2, kFileTailBytes);
    if (!crc1 || !tail1 || !tail2) {
        VX_LOG_ERROR("two-file information refused: a file is missing, unreadable or shorter than its head and tail");
        return -1;
    }
    const std::int64_t length1 = FirmwareFile::lengthOf(path1);
    const std::int64_t length2 = FirmwareFile::lengthOf(path2);
    const std::int64_t pieces2 = (length2 - kFileTailBytes + kTablePieceBytes - 1) / kTablePieceBytes;
    const QByteArray data = be32(static_cast<std::uint32_t>(length1)) + be32(*crc1) + *tail1 +
                            be32(static_cast<std::uint32_t>(length2)) + be32(static_cast<std::uint32_t>(pieces2)) +
                            *tail2;
    QByteArray packet = report::firmwarePacket(kPacketSize, 2, 0, 24, data);
    report::placeCrc16(packet, kInfoCrcOffset, report::Crc16Kind::Usb);
    return sendOutputData(packet);
}

int VXESHeadsDevice::writeToUpgradeBeginFile2WithPath(const QString& path2)
{
    FirmwareFile file;
    if (!file.open(path2) || file.size() < kFileTailBytes) {
        VX_LOG_ERROR("file-2 tables: %s is missing or shorter than its tail", qUtf8Printable(path2));
        return -1;
    }
    std::int64_t remaining = file.size() - kFileTailBytes;
    int result = -1;
    std::uint32_t block = 0;
    std::uint16_t pieceIndex = 0;
    while (remaining > 0) {
        QByteArray entries;
        for (int slot = 0; slot < kTableBlockBytes / kTablePieceBytes && remaining > 0; ++slot) {
            const std::optional<QByteArray> piece = file.read(std::min<std::int64_t>(remaining, kTablePieceBytes));
            if (!piece || piece->isEmpty()) {
                VX_LOG_ERROR("file-2 tables: read of %s failed", qUtf8Printable(path2));
                return -1;
            }
            entries +=
                be16(pieceIndex++) + be32(static_cast<std::uint32_t>(piece->size())) + be32(utils_crc32(0, *piece));
            remaining -= piece->size();
        }
        QByteArray packet = report::firmwarePacket(kPacketSize, 3, block, 40, entries);
        report::placeCrc16(packet, kLongCrcOffset, report::Crc16Kind::Usb);
        result = sendOutputData(packet);
        if (result != 0) {
            VX_LOG_ERROR("file-2 tables: table %u was not written", block);
            return -1;
        }
        ++block;
    }
    return result;
}

report::FirmwareStreamShape VXESHeadsDevice::twoFileStreamShape(std::int32_t command)
{
    return {.packetSize = kPacketSize,
            .packetType = static_cast<std::uint8_t>(command),
            .pieceBytes = kDataPieceBytes,
            .crcOffset = kLongCrcOffset,
            .crcKind = report::Crc16Kind::Usb,
            .featureReport = false,
            .pauseUs = 0,
            .prefix = report::PiecePrefix::None};
}

int VXESHeadsDevice::writeToUpgradeES25File(const QString& path, std::int32_t command)
{
    upgrading_.store(true);
    const report::FirmwareStreamShape shape = twoFileStreamShape(command);
    report::FirmwareStreamControl control;
    control.progress = [this](int percent) { reportUpgradeProgress(percent, devices::DeviceAudience::PageDelegate); };
    control.keepGoing = [this] { return upgrading_.load(); };
    const report::FirmwareStreamResult streamed = report::streamFirmware(
        path, shape, [this](const QByteArray& packet) { return sendOutputData(packet); }, control);
    if (!streamed.error.isEmpty())
        VX_LOG_ERROR("data stream of %s: %s", qUtf8Printable(path), qUtf8Printable(streamed.error));
    return streamed.result;
}
