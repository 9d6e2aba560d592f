#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace conference::ecp {

// Cuts the bytes a camera sends on its serial port into frames (EcpFrame.h), however the port
// splits them: a frame in pieces is held until its last byte has come, several frames in one
// piece each count.
//
// A frame is a head 0xAA 0xBB, a length of at least 7 and the tail 0xCC 0xDD exactly where the
// length says. Bytes before a head (noise, the rest of a frame whose head was lost) are dropped;
// a head whose frame does not end with the tail is taken for noise, and the search goes on from
// the byte after it. The checksums are not checked: head, length and tail tell a frame, and a
// camera's answer must be heard even where its checksums are not what this side computes. At
// most one frame's worth of bytes is held.
//
// Threads: one thread at a time (the caller's).
class EcpFrameAssembler {
public:
    struct Frame {
        std::uint8_t type = 0;
        QByteArray payload;
    };

    // The frames completed by `bytes`, in order.
    std::vector<Frame> feed(QByteArrayView bytes);
    // Bytes held for a frame not yet complete.
    qsizetype pending() const { return buffer_.size(); }

private:
    QByteArray buffer_;
};

} // namespace conference::ecp
