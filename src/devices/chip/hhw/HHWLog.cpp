/*
 * Passes each library line to the installed sink or, when there is none, to the application log at
 * a level chosen by channel.
 */
#include "devices/chip/hhw/HHWLog.h"

#include "foundation/log/VXLogger.h"

#include <QString>

#include <mutex>

namespace hhw {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Both callers hold sinkMutex() while they use the returned reference.
HHWLogSink& installedSink()
{
    static HHWLogSink sink;
    return sink;
}

// Drops trailing line ends: "open\r\n" becomes "open". A sink gets the line untrimmed.
QString trimmedLine(const std::string& line)
{
    QString text = QString::fromStdString(line);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    return text;
}

} // namespace

void setHHWLogSink(HHWLogSink sink)
{
    std::lock_guard lock(sinkMutex());
    installedSink() = std::move(sink);
}

void writeHHWLine(HHWLogChannel channel, const std::string& line, const char* file, int lineNumber)
{
    // The copy lets the sink run without the mutex held, so it may itself log or call
    // setHHWLogSink(); it can still be running after another thread has replaced it.
    HHWLogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = installedSink();
    }
    if (sink) {
        sink(channel, line);
        return;
    }
    switch (channel) {
        case HHWLogChannel::Output:
            VX_LOG_DEBUG(trimmedLine(line));
            break;
        case HHWLogChannel::Failure:
            VX_LOG_WARN(trimmedLine(line));
            break;
        case HHWLogChannel::Console:
            VX_LOG_INFO(trimmedLine(line));
            break;
        case HHWLogChannel::Error:
            VXLogger::callSite(VXLogger::Error, file != nullptr ? file : __FILE__, lineNumber, trimmedLine(line));
            break;
    }
}

} // namespace hhw
