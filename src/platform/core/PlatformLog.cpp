#include "platform/core/PlatformLog.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex sinkMutex;
PlatformLogSink& sinkSlot()
{
    static PlatformLogSink sink;
    return sink;
}

const char* baseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; p != nullptr && *p != '\0'; ++p) {
        if (*p == '/') {
            name = p + 1;
        }
    }
    return name;
}

} // namespace

void setPlatformLogSink(PlatformLogSink sink)
{
    std::lock_guard lock(sinkMutex);
    sinkSlot() = std::move(sink);
}

void platformLog(PlatformLogLevel level, const char* file, int line, const QString& message)
{
    PlatformLogSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = sinkSlot();
    }
    if (sink) {
        sink(level, baseName(file), line, message);
        return;
    }
    static const char* const names[] = {"DEBUG", "INFO ", "WARN ", "ERROR"};
    std::fprintf(stderr, "[%s] %s:%d\t%s\n", names[static_cast<int>(level) & 3], baseName(file), line,
                 message.toUtf8().constData());
}

} // namespace platform
