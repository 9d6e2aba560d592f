#pragma once

#include <cstdint>

// The fixed pause a firmware transfer makes between packets, taken through the platform clock so
// that tests run it on virtual time. Pauses that are not whole milliseconds (the control button's
// 5.4088 ms) carry their remainder to the next pause, so the total over a transfer matches the
// device's expected pace to within one millisecond.
class PacketPacer {
public:
    explicit PacketPacer(std::int64_t pauseUs) : pauseUs_(pauseUs) {}
    void pause();

private:
    std::int64_t pauseUs_;
    std::int64_t carriedUs_ = 0;
};
