#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace chipsdk {

// Sleeping and local-time texts for the SDK. Stateless and thread-safe.
class TimeUtility {
public:
    using MicrosecondTimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

    // A fixed pause between protocol steps, on the SDK clock in force (SdkClock::current()).
    static void SleepMs(int ms);
    // Local time as "%y%m%d_%H%M%S" (13 characters).
    static std::wstring GetTimestamp();
    // Local time as "%H%M%S".
    static std::wstring GetTimeHMS();
    // The point's local time as "%m/%d %H:%M:%S." followed by its milliseconds with three digits.
    static std::wstring GetTimestamp(MicrosecondTimePoint point);
};

// Re-entrant local-time conversion into a zeroed record; returns `out`.
std::tm* localtime_x(std::tm* out, const std::time_t* time);

} // namespace chipsdk
