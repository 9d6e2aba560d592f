#include "camera/chips/hhw/HHWLog.h"

#include "foundation/log/VXLogger.h"

#include <QDebug>
#include <QString>

#include <mutex>

namespace hhw {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

HHWLogSink& installedSink()
{
    static HHWLogSink sink;
    return sink;
}

} // namespace

void setHHWLogSink(HHWLogSink sink)
{
    std::lock_guard lock(sinkMutex());
    installedSink() = std::move(sink);
}

void writeHHWLine(HHWLogChannel channel, const std::string& line, const char* file, int lineNumber)
{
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
            std::fputs(line.c_str(), stdout);
            break;
        case HHWLogChannel::Failure:
            std::fputs(line.c_str(), stderr);
            break;
        case HHWLogChannel::Console:
            qInfo().noquote() << QString::fromStdString(line);
            break;
        case HHWLogChannel::Error:
            VXLogger::callSite(VXLogger::Error, file != nullptr ? file : __FILE__, lineNumber,
                               QString::fromStdString(line));
            break;
    }
}

} // namespace hhw
