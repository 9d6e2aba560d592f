#pragma once

#include "devices/update/Flasher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace firmware {

// The X30 adapter whose radio is a RAVUVO chip: a small packet protocol relayed to the chip
// through the adapter's raw report 7 (VXNDongleDevice::ravuvoDeviceSendInfoWithBuf).
//
// A packet is [6, command, 0, 0, n, n, n data bytes] (31 bytes, zero-filled), so on the wire
// [7, 6, command, 0, 0, n, n, data...]. The chip answers [7, 6, command echoed, ..., status at 7].
//
//   Check    "file": longer than its 32-byte header (a shorter file has no data to send)
//   Prepare  "start": the start packet (command 1, one byte 0), then any answer within 3 s
//   Write    "data": the file from byte 32 in pieces of at most 25 bytes, commands 2 and 3 in turn
//            as the chip echoes them; each piece is sent again every 0.15 s until the chip accepts
//            it (status 0 or 1), four times at most, then the run fails. The bar shows the share
//            sent, below 100 only; from the last piece on the adapter may leave
//   Write    "close": the closing packet (command 4): header bytes 6 to 30, byte 17 of it cleared;
//            its answer is not awaited
//   Attach   "back": the same adapter returns within 30 s of the last piece
//   Reload   "version": the returned adapter tells its version (asked again every second, 5 s in
//            all); one that arrives but never answers has not come back working, and the run fails
//
// One step owns a piece's wait and its resends, so an answer and a resend of the same piece never
// both move the transfer on; an answer that echoes another packet of the exchange (the start, the
// data command before) is the late answer of an earlier packet and is passed over.
Flasher ravuvoFlasher(const QString& path);

// The packet of `command` carrying `data` (at most kRavuvoMaxData bytes), as it is handed to the
// relay.
QByteArray ravuvoPacket(std::uint8_t command, QByteArrayView data);

inline constexpr int kRavuvoHeaderBytes = 32;
inline constexpr int kRavuvoPieceBytes = 25;
inline constexpr int kRavuvoMaxData = 25;
inline constexpr std::int64_t kRavuvoStartReplyMs = 3000;
inline constexpr std::int64_t kRavuvoResendEveryMs = 150;
inline constexpr int kRavuvoResends = 4;
inline constexpr std::int64_t kRavuvoReturnMs = 30000;
inline constexpr std::int64_t kRavuvoVersionWaitMs = 5000;
inline constexpr std::int64_t kRavuvoVersionAskEveryMs = 1000;

} // namespace firmware
