#include "devices/report/PacketPacer.h"

#include "platform/core/Clock.h"

void PacketPacer::pause()
{
    carriedUs_ += pauseUs_;
    const std::int64_t wholeMs = carriedUs_ / 1000;
    carriedUs_ -= wholeMs * 1000;
    if (wholeMs > 0) platform::Clock::instance().sleepMs(wholeMs);
}
