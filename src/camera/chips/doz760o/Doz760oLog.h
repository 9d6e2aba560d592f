#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace doz760o {

// Where a line of the DOZ760o library goes:
//   Output  - what the library reports as it works (the log at debug level);
//   Failure - a command or step that failed, as the library words it (the log at warning level);
//   Error   - a refusal the user or a maintainer has to see: a malformed image or block, a missing
//             boot-code file, a camera that changed under a transfer (the log at error level, with
//             its file and line).
enum class Doz760oLogChannel { Output, Failure, Error };

// Tests and the fuzz targets install a sink to collect or drop the lines; without one they go
// where the channel says.
//
// Threads: any thread; the sink is swapped under a lock and called outside it.
using Doz760oLogSink = std::function<void(Doz760oLogChannel channel, const std::string& line)>;

void setDoz760oLogSink(Doz760oLogSink sink);
void writeDoz760oLine(Doz760oLogChannel channel, const std::string& line, const char* file = nullptr,
                      int lineNumber = 0);

template <typename... Arguments>
std::string doz760oFormat(const char* format, Arguments... arguments)
{
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(text, sizeof text, format, arguments...);
#pragma GCC diagnostic pop
    return text;
}

} // namespace doz760o

#define DOZ760O_OUTPUT(...) \
    ::doz760o::writeDoz760oLine(::doz760o::Doz760oLogChannel::Output, ::doz760o::doz760oFormat(__VA_ARGS__))
#define DOZ760O_FAILURE(...) \
    ::doz760o::writeDoz760oLine(::doz760o::Doz760oLogChannel::Failure, ::doz760o::doz760oFormat(__VA_ARGS__))
#define DOZ760O_ERROR(...)                                                                                            \
    ::doz760o::writeDoz760oLine(::doz760o::Doz760oLogChannel::Error, ::doz760o::doz760oFormat(__VA_ARGS__), __FILE__, \
                                __LINE__)
