#include "devices/command/TextJoiner.h"

#include "foundation/log/VXLogger.h"

#include <QStringDecoder>

#include <algorithm>

namespace devices {

namespace {

std::uint8_t byteAt(QByteArrayView report, int offset)
{
    return static_cast<std::uint8_t>(report[offset]);
}

std::optional<TextPiece> pieceAt(QByteArrayView report, int index, int total, int lengthOffset)
{
    const int dataOffset = lengthOffset + 1;
    const qsizetype length = std::min<qsizetype>(byteAt(report, lengthOffset), report.size() - dataOffset);
    return TextPiece{report.sliced(dataOffset, std::max<qsizetype>(0, length)).toByteArray(), index, total};
}

} // namespace

std::optional<QString> TextJoiner::add(const TextPiece& piece)
{
    if (piece.index < 0 || piece.index >= kMaxPieces || piece.total < 0) {
        VX_LOG_INFO("text piece %d of %d bytes ignored", piece.index, piece.total);
        return std::nullopt;
    }
    if (piece.total != total_) {
        reset();
        total_ = piece.total;
    }
    if (!pieces_.emplace(piece.index, piece.bytes).second) {
        return std::nullopt; // a repeated piece
    }
    gathered_ += piece.bytes.size();
    if (gathered_ < total_) {
        return std::nullopt;
    }
    QByteArray whole;
    for (const auto& [index, bytes] : pieces_) {
        whole += bytes;
    }
    whole.truncate(total_);
    reset();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(whole);
    if (decoder.hasError()) {
        VX_LOG_INFO("text of %d bytes is not UTF-8: read as empty", static_cast<int>(whole.size()));
        return QString();
    }
    return text;
}

void TextJoiner::reset()
{
    pieces_.clear();
    gathered_ = 0;
    total_ = -1;
}

std::optional<TextPiece> report7TextPiece(QByteArrayView report)
{
    constexpr int kLengthOffset = 6;
    if (report.size() <= kLengthOffset) {
        return std::nullopt;
    }
    const int total = (byteAt(report, 4) << 8) | byteAt(report, 5);
    return pieceAt(report, byteAt(report, 3), total, kLengthOffset);
}

std::optional<TextPiece> report9TextPiece(QByteArrayView report)
{
    constexpr int kLengthOffset = 7;
    if (report.size() <= kLengthOffset) {
        return std::nullopt;
    }
    const int total = byteAt(report, 5) | (byteAt(report, 6) << 8);
    return pieceAt(report, byteAt(report, 4), total, kLengthOffset);
}

} // namespace devices
