#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace doz760o {

// What a line of the DOZ760o library is. Every line goes to the application logger with its call
// site; nothing of the library writes to the console itself. A successful upgrade writes no line
// above the info level.
//   Trace   - the steps of the work, for whoever follows it line by line: where a read goes, the
//             cameras the listing finds, the end of the preparation (debug level);
//   Output  - what happened: the image's and the camera's versions, the transfer's progress, the
//             upgrade's success (info level);
//   Failure - a command or step that failed, as the library words it (error level);
//   Error   - a refusal the user or a maintainer has to see: a malformed image or block, a missing
//             boot-code file, a camera that changed under a transfer (error level).
// The library's texts keep their wording; the line ends they carry ("\n", the "\r" of a progress
// line that rewrites itself) are the logger's business, and a line that is nothing but a line end
// adds nothing to a log of whole lines.
enum class Doz760oLogChannel { Trace, Output, Failure, Error };

// Tests and the fuzz targets install a sink to collect or drop the lines as the library words
// them (line ends included); without one they go to the logger.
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

#define DOZ760O_TRACE(...)                                                                                            \
    ::doz760o::writeDoz760oLine(::doz760o::Doz760oLogChannel::Trace, ::doz760o::doz760oFormat(__VA_ARGS__), __FILE__, \
                                __LINE__)
#define DOZ760O_OUTPUT(...)                                                                                            \
    ::doz760o::writeDoz760oLine(::doz760o::Doz760oLogChannel::Output, ::doz760o::doz760oFormat(__VA_ARGS__), __FILE__, \
                                __LINE__)
#define DOZ760O_FAILURE(...)                                                                                  \
    ::doz760o::writeDoz760oLine(::doz760o::Doz760oLogChannel::Failure, ::doz760o::doz760oFormat(__VA_ARGS__), \
                                __FILE__, __LINE__)
#define DOZ760O_ERROR(...)                                                                                            \
    ::doz760o::writeDoz760oLine(::doz760o::Doz760oLogChannel::Error, ::doz760o::doz760oFormat(__VA_ARGS__), __FILE__, \
                                __LINE__)
