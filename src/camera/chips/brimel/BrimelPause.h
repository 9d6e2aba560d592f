#pragma once

#include "platform/core/Clock.h"

#include <cstdint>

namespace brimel {

// Every wait of the library goes through the platform clock. The chip asks for pauses of some
// microseconds between steps; the clock counts milliseconds, so those become one millisecond
// (never shorter than the chip needs). A zero pause only lets other threads run.
inline void pauseMs(std::int64_t delayMs)
{
    platform::Clock::instance().sleepMs(delayMs);
}

inline void pauseMicroseconds(std::int64_t delayUs)
{
    pauseMs((delayUs + 999) / 1000);
}

inline void pauseZero()
{
    pauseMs(0);
}

} // namespace brimel
