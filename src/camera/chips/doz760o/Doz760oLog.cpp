/*
 * Hands a line unchanged to the installed sink or, without one, strips its trailing line ends and
 * passes it to the application logger at its channel's level.
 */
#include "camera/chips/doz760o/Doz760oLog.h"

#include "foundation/log/VXLogger.h"

#include <QString>

#include <mutex>
#include <string_view>

namespace doz760o {

namespace {

std::mutex& sinkMutex()
{
    // Built on first use, so a line written during static initialisation finds it ready.
    static std::mutex mutex;
    return mutex;
}

Doz760oLogSink& installedSink()
{
    static Doz760oLogSink sink;
    return sink;
}

int levelOf(Doz760oLogChannel channel)
{
    switch (channel) {
        case Doz760oLogChannel::Trace:
            return VXLogger::Debug;
        case Doz760oLogChannel::Output:
            return VXLogger::Info;
        case Doz760oLogChannel::Failure:
        case Doz760oLogChannel::Error:
            return VXLogger::Error;
    }
    return VXLogger::Error;
}

} // namespace

void setDoz760oLogSink(Doz760oLogSink sink)
{
    std::lock_guard lock(sinkMutex());
    installedSink() = std::move(sink);
}

void writeDoz760oLine(Doz760oLogChannel channel, const std::string& line, const char* file, int lineNumber)
{
    Doz760oLogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        // Copied so that the sink runs without the lock: it may write a line or install another
        // sink without deadlock.
        sink = installedSink();
    }
    if (sink) {
        sink(channel, line);
        return;
    }
    std::string_view text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) return;
    const int level = levelOf(channel);
    // Skips the text conversion for trace lines when debug logging is off.
    if (level == VXLogger::Debug && !VXLogger::isEnabled(level)) return;
    VXLogger::callSite(level, file != nullptr ? file : __FILE__, lineNumber,
                       QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace doz760o
