#include "chipsdk/base/TimeUtility.h"

#include "chipsdk/base/SdkClock.h"

#include <cwchar>

namespace chipsdk {

namespace {

std::wstring formatLocal(std::time_t time, const wchar_t* format)
{
    std::tm parts{};
    localtime_x(&parts, &time);
    wchar_t buffer[64] = {};
    const std::size_t length = std::wcsftime(buffer, sizeof buffer / sizeof buffer[0], format, &parts);
    return std::wstring(buffer, length);
}

} // namespace

void TimeUtility::SleepMs(int ms)
{
    if (ms > 0) SdkClock::current()->sleepFor(std::chrono::milliseconds(ms));
}

std::wstring TimeUtility::GetTimestamp()
{
    return formatLocal(std::time(nullptr), L"%y%m%d_%H%M%S");
}

std::wstring TimeUtility::GetTimeHMS()
{
    return formatLocal(std::time(nullptr), L"%H%M%S");
}

std::wstring TimeUtility::GetTimestamp(MicrosecondTimePoint point)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(point);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(point - seconds).count();
    std::wstring text = formatLocal(std::chrono::system_clock::to_time_t(seconds), L"%m/%d %H:%M:%S.");
    std::wstring digits = std::to_wstring(milliseconds);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), L'0');
    return text + digits;
}

std::tm* localtime_x(std::tm* out, const std::time_t* time)
{
    std::tm parts{};
    localtime_r(time, &parts);
    *out = parts;
    return out;
}

} // namespace chipsdk
