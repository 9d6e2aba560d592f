// The firmware transfers of VXSPKDevice.
#include "devices/speakerphone/VXSPKDevice.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwarePacket.h"
#include "devices/report/FirmwareStream.h"
#include "devices/report/PacketPacer.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/NotificationCenter.h"

#include <QVariantMap>

#include <algorithm>
#include <functional>

namespace {

constexpr std::uint8_t kInformationPacket = 0;
constexpr std::uint8_t kStreamedPacket = 1;
constexpr std::uint8_t kSinglePacket = 0;

// CRC lists: type 1 is the AP image's list, 3 the CP image's; anything else leaves byte 2 at 0.
std::uint8_t crcListPacketType(std::int64_t type)
{
    return (type == 1 || type == 3) ? static_cast<std::uint8_t>(type) : 0;
}

// Image blocks: type 0 (AP) goes as packet type 2, type 2 (CP) as 4; anything else as 0.
std::uint8_t imagePacketType(std::int64_t type)
{
    if (type == 0) return 2;
    if (type == 2) return 4;
    return 0;
}

} // namespace

void VXSPKDevice::postProgress(int percent)
{
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateProgressNotification),
                                                       QVariantMap{{QString::fromLatin1(kProgressKey), percent}});
}

int VXSPKDevice::writeToSendFirewareMsg(std::int32_t apSize, std::int32_t apBlocks, std::int32_t cpSize,
                                        std::int32_t cpBlocks)
{
    apCRCSize_.store(apBlocks);
    cpCRCSize_.store(cpBlocks);
    QByteArray data;
    for (std::int32_t value : {apSize, apBlocks, cpSize, cpBlocks})
        data += report::be32(static_cast<std::uint32_t>(value));
    return sendFeatureData(report::firmwarePacket(kSmallPacketSize, kInformationPacket, 0, 16, data));
}

int VXSPKDevice::writeToSendFirmwareCRC(const QString& path, std::int64_t type, std::int32_t blockCount)
{
    PacketPacer pacer(kCrcReportPauseUs);
    return sendFirmwareCRC(path, type, blockCount, [&pacer] {
        pacer.pause();
        return true;
    });
}

int VXSPKDevice::sendFirmwareCRC(const QString& path, std::int64_t type, std::int32_t blockCount,
                                 const std::function<bool()>& afterFullReport)
{
    FirmwareFile file;
    if (!file.open(path)) {
        VX_LOG_ERROR("CRC list: firmware %s cannot be opened", qUtf8Printable(path));
        return -1;
    }
    const std::uint8_t packetType = crcListPacketType(type);
    const int expectedPackets = blockCount > 0 ? (blockCount + kCrcsPerReport - 1) / kCrcsPerReport : 0;
    QByteArray pending;
    std::uint32_t sequence = 0;
    int written = 0;
    auto writePacket = [&]() {
        const QByteArray packet = report::firmwarePacket(kSmallPacketSize, packetType, sequence,
                                                         static_cast<std::uint16_t>(pending.size()), pending);
        pending.clear();
        return sendOutputData(packet) == 0;
    };
    for (;;) {
        const std::optional<QByteArray> block = file.read(kBlockBytes);
        if (!block) {
            VX_LOG_ERROR("CRC list: read of %s failed: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
            return -1;
        }
        if (block->isEmpty()) break;
        pending += report::be16(report::crc16(*block, report::Crc16Kind::Usb));
        if (pending.size() == kCrcsPerReport * 2) {
            if (!writePacket()) {
                VX_LOG_ERROR("CRC list: report %u was not written", sequence);
                return -1;
            }
            ++written;
            if (!afterFullReport()) {
                VX_LOG_INFO("CRC list: stopped after report %u", sequence);
                return -1;
            }
            ++sequence;
        }
    }
    // The CRCs of a last, partly filled report go in a closing report. (With a block count that
    // matches the file this is exactly when fewer reports went out than the count asks for.)
    if (!pending.isEmpty()) {
        if (written == expectedPackets)
            VX_LOG_INFO("CRC list: %s has more blocks than the %d announced", qUtf8Printable(path), blockCount);
        if (!writePacket()) {
            VX_LOG_ERROR("CRC list: closing report %u was not written", sequence);
            return -1;
        }
    }
    return 0;
}

int VXSPKDevice::writeToSend4KFirmware(const QString& path, std::int64_t type, std::int32_t offset,
                                       std::int32_t sequence)
{
    const int next = sendFirmwareBlock(path, type, offset, sequence);
    if (next == kMissingImage) return -1;
    // Progress after the block, also after a failure: the block's place among the image's blocks.
    postProgress(blockPercent(offset, type == 2 ? cpCRCSize_.load() : apCRCSize_.load()));
    return next;
}

int VXSPKDevice::blockPercent(std::int32_t offset, std::int32_t blocks)
{
    if (blocks <= 0) return 0;
    const float fraction = static_cast<float>(offset / kBlockBytes + 1) / static_cast<float>(blocks);
    // An offset past the image's last block counts as done, not as more than done.
    return std::min(100, static_cast<int>(fraction * 100.0f));
}

int VXSPKDevice::sendFirmwareBlock(const QString& path, std::int64_t type, std::int32_t offset, std::int32_t sequence)
{
    FirmwareFile file;
    if (!file.open(path) || offset < 0) {
        VX_LOG_ERROR("image block: firmware %s cannot be opened", qUtf8Printable(path));
        return kMissingImage;
    }
    file.seek(offset);
    const std::optional<QByteArray> block = file.read(kBlockBytes);
    if (!block) {
        VX_LOG_ERROR("image block at %d: read failed: %s", offset, qUtf8Printable(file.errorString()));
        return kMissingImage;
    }
    const std::uint8_t packetType = imagePacketType(type);
    std::int32_t next = sequence;
    bool failed = false;
    for (qsizetype start = 0; start < block->size(); start += kBlockPieceBytes) {
        const QByteArray piece = block->mid(start, kBlockPieceBytes);
        const QByteArray packet = report::firmwarePacket(kSmallPacketSize, packetType, static_cast<std::uint32_t>(next),
                                                         static_cast<std::uint16_t>(piece.size()), piece);
        bool written = false;
        for (int attempt = 0; attempt < kPieceWriteTries && !written; ++attempt) written = sendFeatureData(packet) == 0;
        if (!written) {
            VX_LOG_ERROR("image block at %d: piece %d failed %d times", offset, next, kPieceWriteTries);
            failed = true;
            break;
        }
        ++next;
    }
    return failed ? -1 : next;
}

report::FirmwareStreamShape VXSPKDevice::streamShape()
{
    return {.packetSize = kStreamPacketSize,
            .packetType = kStreamedPacket,
            .pieceBytes = kStreamPieceBytes,
            .crcOffset = kStreamCrcOffset,
            .crcKind = report::Crc16Kind::Usb,
            .featureReport = true,
            .pauseUs = kStreamPauseUs,
            .prefix = report::PiecePrefix::None};
}

int VXSPKDevice::sendStreamPacket(const QByteArray& packet)
{
    return streamShape().featureReport ? sendFeatureData(packet) : sendOutputData(packet);
}

int VXSPKDevice::writeFile(const QString& path)
{
    const report::FirmwareStreamResult streamed = report::streamFirmware(
        path, streamShape(), [this](const QByteArray& packet) { return sendStreamPacket(packet); });
    if (!streamed.error.isEmpty())
        VX_LOG_ERROR("firmware stream of %s: %s", qUtf8Printable(path), qUtf8Printable(streamed.error));
    return streamed.result;
}

int VXSPKDevice::sendOTAFile(const QString& path, std::int64_t seek, std::int64_t length, std::int64_t sequence,
                             bool tellProgress)
{
    FirmwareFile file;
    if (length < 0 || length > kStreamPieceBytes || seek < 0) {
        VX_LOG_ERROR("single packet of %lld bytes at %lld refused", static_cast<long long>(length),
                     static_cast<long long>(seek));
        return -1;
    }
    if (!file.open(path)) {
        VX_LOG_ERROR("single packet: firmware %s cannot be opened", qUtf8Printable(path));
        return -1;
    }
    file.seek(seek);
    const std::optional<QByteArray> data = file.read(length);
    if (!data) {
        VX_LOG_ERROR("single packet: read of %s failed", qUtf8Printable(path));
        return -1;
    }
    QByteArray packet = report::firmwarePacket(kStreamPacketSize, kSinglePacket, static_cast<std::uint32_t>(sequence),
                                               static_cast<std::uint16_t>(data->size()), *data);
    report::placeCrc16(packet, kStreamCrcOffset, report::Crc16Kind::Usb);
    const std::int64_t fileLength = file.size();
    // The device chooses the slice and it may run past the end of the file, by any amount: the end of the slice
    // is clamped to the file before it becomes a percentage, so the progress stops at 100 and the conversion to
    // int never overflows (seek + length cannot wrap either: seek is not above fileLength - length then).
    const std::int64_t sliceEnd = seek > fileLength - length ? fileLength : seek + length;
    const int percent = fileLength > 0
                            ? static_cast<int>(static_cast<double>(sliceEnd) / static_cast<double>(fileLength) * 100.0)
                            : 100;
    if (tellProgress) reportUpgradeProgress(percent, devices::DeviceAudience::UpgradeView);
    return sendFeatureData(packet);
}
