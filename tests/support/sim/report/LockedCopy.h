#pragma once

#include <mutex>

namespace sim {

// A copy of `value` taken under `mutex`. The simulators' answers run on the thread that delivers
// writes while tests read what the simulator saw from theirs; every such read goes through here.
template <class Value>
Value lockedCopy(std::mutex& mutex, const Value& value)
{
    std::lock_guard lock(mutex);
    return value;
}

} // namespace sim
