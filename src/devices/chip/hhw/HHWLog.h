#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace hhw {

// Where a line of the HHW camera library goes:
//   Output   - a transfer step that worked (the log at debug level);
//   Failure  - a transfer step that failed (the log at warning level);
//   Console  - what the camera manager does (the log at information level);
//   Error    - a failure the manager reports (the log at error level, with its file and line).
// Each line is logged as the library words it.
enum class HHWLogChannel { Output, Failure, Console, Error };

// Tests install a sink to collect the lines; without one they go where the channel says.
//
// Threads: any thread; the sink is swapped under a lock and called outside it.
using HHWLogSink = std::function<void(HHWLogChannel channel, const std::string& line)>;

void setHHWLogSink(HHWLogSink sink);
void writeHHWLine(HHWLogChannel channel, const std::string& line, const char* file = nullptr, int lineNumber = 0);

template <typename... Arguments>
std::string hhwFormat(const char* format, Arguments... arguments)
{
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(text, sizeof text, format, arguments...);
#pragma GCC diagnostic pop
    return text;
}

} // namespace hhw

#define HHW_OUTPUT(...) ::hhw::writeHHWLine(::hhw::HHWLogChannel::Output, ::hhw::hhwFormat(__VA_ARGS__))
#define HHW_FAILURE(...) ::hhw::writeHHWLine(::hhw::HHWLogChannel::Failure, ::hhw::hhwFormat(__VA_ARGS__))
#define HHW_CONSOLE(...) ::hhw::writeHHWLine(::hhw::HHWLogChannel::Console, ::hhw::hhwFormat(__VA_ARGS__))
#define HHW_ERROR(...) \
    ::hhw::writeHHWLine(::hhw::HHWLogChannel::Error, ::hhw::hhwFormat(__VA_ARGS__), __FILE__, __LINE__)
