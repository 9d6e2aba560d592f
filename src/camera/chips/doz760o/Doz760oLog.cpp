#include "camera/chips/doz760o/Doz760oLog.h"

#include "foundation/log/VXLogger.h"

#include <QString>

#include <mutex>

namespace doz760o {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

Doz760oLogSink& installedSink()
{
    static Doz760oLogSink sink;
    return sink;
}

QString trimmedLine(const std::string& line)
{
    QString text = QString::fromStdString(line);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    return text;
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
        sink = installedSink();
    }
    if (sink) {
        sink(channel, line);
        return;
    }
    switch (channel) {
        case Doz760oLogChannel::Output:
            VX_LOG_DEBUG(trimmedLine(line));
            break;
        case Doz760oLogChannel::Failure:
            VX_LOG_WARN(trimmedLine(line));
            break;
        case Doz760oLogChannel::Error:
            VXLogger::callSite(VXLogger::Error, file != nullptr ? file : __FILE__, lineNumber, trimmedLine(line));
            break;
    }
}

} // namespace doz760o
