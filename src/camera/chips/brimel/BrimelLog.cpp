#include "camera/chips/brimel/BrimelLog.h"

#include <cstring>
#include <mutex>

#include <syslog.h>

namespace brimel {

namespace {

std::mutex sinkMutex;
BrimelLogSink installedSink;

} // namespace

void setBrimelLogSink(BrimelLogSink sink)
{
    std::lock_guard lock(sinkMutex);
    installedSink = std::move(sink);
}

void writeBrimelLine(const std::string& line)
{
    BrimelLogSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        sink(line);
        return;
    }
    openlog("SPCA", 0, LOG_USER);
    syslog(LOG_DEBUG, "%s", line.c_str());
    closelog();
}

const char* brimelBaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace brimel
