#include "devices/headset/OneFileStream.h"

#include "devices/core/VXHIDDevice.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwarePacket.h"
#include "foundation/log/VXLogger.h"

namespace {

constexpr int kPacketSize = 64;
constexpr int kPieceBytes = 32;
constexpr int kCrcOffset = 41;

} // namespace

int streamOneFile(VXHIDDevice& device, const QString& path, const std::atomic_bool* keepGoing)
{
    FirmwareFile file;
    if (!file.open(path)) {
        VX_LOG_ERROR("firmware %s cannot be opened", qUtf8Printable(path));
        return -1;
    }
    const std::int64_t length = file.size();
    std::int64_t sent = 0;
    std::uint32_t sequence = 0;
    int result = -1;
    const auto going = [keepGoing] { return !keepGoing || keepGoing->load(); };
    if (!going()) return result;
    const bool readable = file.forEachPiece(kPieceBytes, [&](const QByteArray& piece) {
        QByteArray packet =
            report::firmwarePacket(kPacketSize, 0, sequence, static_cast<std::uint16_t>(piece.size()), piece);
        report::placeCrc16(packet, kCrcOffset, report::Crc16Kind::Usb);
        sent += piece.size();
        device.reportUpgradeProgress(static_cast<int>(static_cast<double>(sent) / static_cast<double>(length) * 100.0),
                                     devices::DeviceAudience::PageDelegate);
        result = device.sendOutputData(packet);
        if (result != 0) {
            VX_LOG_ERROR("firmware %s: packet %u was not written", qUtf8Printable(path), sequence);
            result = -1;
            return false;
        }
        ++sequence;
        return going();
    });
    if (!readable) {
        VX_LOG_ERROR("firmware %s: read failed after %lld bytes", qUtf8Printable(path), static_cast<long long>(sent));
        return -1;
    }
    return result;
}
