#pragma once

#include "devices/dongle/VXBTModel.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

// The search list of the audio adapters arrives as messages, each carried in one or more
// fragments. A fragment names its index (0 for a message's first), the message's total length
// (read from the first fragment only) and its own payload length; the assembler joins the
// payloads until the message is complete.
//
// Where a frame puts these fields differs per adapter (DongleListAssembler::Frame): the X20 and
// X30/X35 report 7 carries [7, 5, 17, index, total high, total low, length, payload…]; the
// Tonewell adapter's report 9 carries [9, …, index, total low, total high, length, payload…].
//
// Faults the assembler guards against (a lost or damaged fragment must not shift later messages):
// - a first fragment (index 0) starts a new message, dropping whatever an unfinished one left;
// - a fragment that would overshoot the announced total drops the message it belongs to;
// - a fragment that is not a first one while no message is open is dropped;
// - a fragment whose payload length runs past the report's end is ignored (never read past it);
// - the buffer never grows beyond kMaximumMessage bytes (a longer total is refused).
// Every drop is logged.
//
// Threads: one thread at a time (the page's main thread).
namespace dongle {

// Where a list fragment keeps its fields.
struct ListFrame {
    int indexOffset = 3;
    int totalOffset = 4;
    bool totalBigEndian = true;
    int lengthOffset = 6;
    int dataOffset = 7;
};

class DongleListAssembler {
public:
    using Frame = ListFrame;
    // The X20 and X30/X35 list fragment (report 7).
    static constexpr Frame kReport7Frame{};
    // The Tonewell adapter's list fragment (report 9).
    static constexpr Frame kReport9Frame{4, 5, false, 7, 8};
    // The longest message the assembler keeps.
    static constexpr int kMaximumMessage = 4096;

    explicit DongleListAssembler(Frame frame = kReport7Frame) : frame_(frame) {}

    // Takes one fragment report; the whole message once its last fragment arrived.
    std::optional<QByteArray> feed(QByteArrayView report);
    // Drops any unfinished message (a new search, a new device).
    void reset();
    // Payload bytes still missing from the open message (0 when none is open).
    int missing() const { return open_ ? totalLen_ : 0; }
    QByteArray pending() const { return donglePackages_; }

private:
    Frame frame_;
    bool open_ = false;
    int totalLen_ = 0;
    QByteArray donglePackages_;
};

// One entry of the X20 and X30/X35 list: message byte 0 not read, bytes 1-6 the address, byte 7
// the name length N, bytes 8 to 7+N the name in 7-bit ASCII. std::nullopt for a message too short
// for its address or its name (logged). A name of length 0, or one that is not 7-bit ASCII, comes
// back empty: the page shows its "unknown device" text for it.
std::optional<VXBTModel> parseListEntry(QByteArrayView message);

// 7-bit ASCII text, or an empty text when a byte is outside it.
QString asciiName(QByteArrayView bytes);

} // namespace dongle
