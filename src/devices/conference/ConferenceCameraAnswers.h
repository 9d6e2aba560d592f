#pragma once

#include "devices/conference/EcpFrameAssembler.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace firmware {

// What a conference camera has said on its serial port during a file transfer, as the transfer's
// steps read it (ConferenceFileTransfer.h): the bytes are cut into frames (EcpFrameAssembler,
// which holds at most one frame), and of each file frame only its command is kept - once,
// however often the camera repeats it - until the step that waited for it takes what was heard
// (clear()). A camera that chatters for the whole transfer thus costs constant memory: at most
// one entry per command a payload can name.
//
// Threads: feed() and close() on the port's reader thread; the rest from any thread.
class ConferenceCameraAnswers {
public:
    // Every command a file frame can carry (the high nibble of its payload's first byte).
    static constexpr std::size_t kCommands = 16;

    // Bytes as the port hands them over (any split).
    void feed(QByteArrayView bytes);
    // The port went away.
    void close();

    // Whether `command` was heard since the last clear().
    bool has(std::uint8_t command) const;
    bool closed() const;
    // Forgets what was heard (the port's state stays).
    void clear();

    // Distinct commands held now: at most kCommands.
    std::size_t held() const;
    // File frames heard in all, repeats included.
    std::uint64_t framesHeard() const;

private:
    conference::ecp::EcpFrameAssembler assembler_; // reader thread only
    mutable std::mutex mutex_;
    std::uint16_t heard_ = 0; // bit n: command n
    std::uint64_t framesHeard_ = 0;
    bool closed_ = false;
};

} // namespace firmware
