#include "platform/core/PlatformLog.h"

#include "platform/core/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace platform {

namespace {

struct SinkState {
    std::mutex mutex;
    PlatformLogSink sink;
    std::function<void()> flush;
    std::deque<PlatformLogLine> early;
};

SinkState& state()
{
    static SinkState* sinkState = new SinkState; // outlives every static that logs while it ends
    return *sinkState;
}

const char* baseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; p != nullptr && *p != '\0'; ++p) {
        if (*p == '/') {
            name = p + 1;
        }
    }
    return name != nullptr ? name : "";
}

int parseLevel(const char* text)
{
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    static const char* const names[] = {"debug", "info", "warn", "error"};
    for (int level = 0; level < 4; ++level) {
        if (strcasecmp(text, names[level]) == 0) {
            return level;
        }
    }
    if (text[0] >= '0' && text[0] <= '3' && text[1] == '\0') {
        return text[0] - '0';
    }
    std::fprintf(stderr, "[WARN]  KESTROVA_LOG_LEVEL=%s is not one of debug, info, warn, error: ignored\n", text);
    return 0;
}

} // namespace

int logLevelFloor()
{
    static const int floor = parseLevel(std::getenv("KESTROVA_LOG_LEVEL"));
    return floor;
}

void setPlatformLogSink(PlatformLogSink sink, PlatformLogReplay replay, std::function<void()> flush)
{
    std::deque<PlatformLogLine> early;
    {
        SinkState& s = state();
        std::lock_guard lock(s.mutex);
        early.swap(s.early);
        s.sink = std::move(sink);
        s.flush = s.sink ? std::move(flush) : std::function<void()>();
    }
    if (replay) {
        for (const PlatformLogLine& line : early) {
            replay(line);
        }
    }
}

void platformLog(PlatformLogLevel level, const char* file, int line, const QString& message)
{
    if (static_cast<int>(level) < logLevelFloor()) {
        return;
    }
    SinkState& s = state();
    PlatformLogSink sink;
    {
        std::lock_guard lock(s.mutex);
        sink = s.sink;
        if (!sink) {
            if (s.early.size() >= static_cast<std::size_t>(kEarlyLineLimit)) {
                s.early.pop_front();
            }
            s.early.push_back(
                PlatformLogLine{level, baseName(file), line, message, Clock::instance().currentMSecsSinceEpoch()});
        }
    }
    if (sink) {
        sink(level, baseName(file), line, message);
        return;
    }
    static const char* const names[] = {"[DEBUG] ", "[INFO]  ", "[WARN]  ", "[ERROR] "};
    std::fprintf(stderr, "%s%s:%d\t%s\n", names[static_cast<int>(level) & 3], baseName(file), line,
                 message.toUtf8().constData());
}

void flushPlatformLog()
{
    std::function<void()> flush;
    {
        SinkState& s = state();
        std::lock_guard lock(s.mutex);
        flush = s.flush;
    }
    if (flush) {
        flush();
    }
}

} // namespace platform
