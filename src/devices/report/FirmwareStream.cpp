#include "devices/report/FirmwareStream.h"

#include "devices/report/FirmwareFile.h"
#include "devices/report/PacketPacer.h"

namespace report {

FirmwareStreamResult streamFirmware(const QString& path, const FirmwareStreamShape& shape, const ReportWriter& write,
                                    const FirmwareStreamControl& control)
{
    FirmwareStreamResult outcome;
    FirmwareFile file;
    if (!file.open(path)) {
        outcome.error = QStringLiteral("%1 cannot be opened").arg(path);
        return outcome;
    }
    const std::int64_t length = file.size();
    outcome.total = static_cast<std::uint32_t>((length + shape.pieceBytes - 1) / shape.pieceBytes);
    if (control.keepGoing && !control.keepGoing()) {
        outcome.stopped = true;
        return outcome;
    }
    PacketPacer pacer(shape.pauseUs);
    std::int64_t sent = 0;
    const bool readable = file.forEachPiece(shape.pieceBytes, [&](const QByteArray& piece) {
        const std::uint32_t sequence = outcome.packets;
        QByteArray marked;
        if (shape.prefix == PiecePrefix::MarkedLength) {
            marked.reserve(piece.size() + 3);
            marked.append('\xFF').append('\2').append(static_cast<char>(piece.size())).append(piece);
        }
        const QByteArray& data = shape.prefix == PiecePrefix::MarkedLength ? marked : piece;
        QByteArray packet =
            firmwarePacket(shape.packetSize, shape.packetType, sequence, static_cast<std::uint16_t>(data.size()), data);
        if (shape.crcOffset > 0) placeCrc16(packet, shape.crcOffset, shape.crcKind);
        sent += piece.size();
        if (control.progress)
            control.progress(static_cast<int>(static_cast<double>(sent) / static_cast<double>(length) * 100.0));
        outcome.result = write(packet);
        if (outcome.result != 0) {
            outcome.result = -1;
            outcome.error = QStringLiteral("packet %1 of %2 was not written").arg(sequence + 1).arg(outcome.total);
            return false;
        }
        ++outcome.packets;
        if (control.written) control.written(sequence);
        pacer.pause();
        if (control.keepGoing && !control.keepGoing()) {
            outcome.stopped = true;
            return false;
        }
        return true;
    });
    if (!readable) {
        outcome.result = -1;
        outcome.error = QStringLiteral("read failed after %1 bytes: %2").arg(sent).arg(file.errorString());
    }
    return outcome;
}

} // namespace report
