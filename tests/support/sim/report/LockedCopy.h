#pragma once

#include <mutex>
#include <utility>

namespace sim {

// A copy of `value` taken under `mutex`. The simulators' answers run on the thread that delivers
// writes while tests read what the simulator saw from theirs; every such read goes through here.
template <class Value>
Value lockedCopy(std::mutex& mutex, const Value& value)
{
    std::lock_guard lock(mutex);
    return value;
}

// Replaces `field` with `value` under `mutex`: how tests change what a simulator answers while
// its answers may be running.
template <class Value>
void lockedStore(std::mutex& mutex, Value& field, Value value)
{
    std::lock_guard lock(mutex);
    field = std::move(value);
}

} // namespace sim
