#pragma once

#include "devices/command/DeviceValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

// Texts that travel in more than one report (a Bluetooth name of up to 50 bytes): each report
// carries one piece (TextPiece, DeviceValue.h: what a text reply decodes to) with its index and the
// whole text's length in bytes. The joiner puts the pieces together by index, in whatever order
// they arrive.
//
//   devices::TextJoiner joiner;
//   if (auto name = joiner.add({piece, index, total})) showName(*name);
//
// A piece whose index arrived already is ignored (a repeated report); a piece of another total
// length starts a new text (the device began again). The text is complete once the pieces hold
// `total` bytes; bytes beyond it are cut. A complete text that is not valid UTF-8 reads as an
// empty text (logged), as a one-report text does.
//
// Threads: one joiner is used by one thread (the main thread, where replies arrive).
namespace devices {

class TextJoiner {
public:
    // Pieces beyond this index are not kept (the longest text fits far fewer).
    static constexpr int kMaxPieces = 16;

    // The whole text once `piece` completes it, else std::nullopt; the joiner is then empty again.
    std::optional<QString> add(const TextPiece& piece);
    // Forgets the pieces gathered so far.
    void reset();
    bool empty() const { return pieces_.empty(); }

private:
    int total_ = -1;
    qsizetype gathered_ = 0;
    std::map<int, QByteArray> pieces_;
};

// The piece a report-7 text reply carries: [7, group, command, index, total (2, high first),
// length, bytes…]; report 9 keeps the total low byte first at bytes 5-6 and the bytes from 8.
// std::nullopt for a report too short for its header; a length past the report's end is cut.
std::optional<TextPiece> report7TextPiece(QByteArrayView report);
std::optional<TextPiece> report9TextPiece(QByteArrayView report);

} // namespace devices
