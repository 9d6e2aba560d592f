#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class PlatformLogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// The platform layer sits below the application's logger, so it logs through this hook.
//
// The logger installs itself as the sink when it is created. Until then lines go to standard
// error at once and are also kept (the last kEarlyLineLimit of them), and the sink is handed them
// when it arrives, so that what went wrong before the log file opened (a broken settings file,
// say) still ends up in it.
//
// Threads: every function may be called from any thread; the sink is called on the logging thread.
using PlatformLogSink = std::function<void(PlatformLogLevel level, const char* file, int line, const QString& message)>;

// A line logged before any sink was installed; it has been echoed to standard error already.
struct PlatformLogLine {
    PlatformLogLevel level = PlatformLogLevel::Info;
    std::string file; // last path component
    int line = 0;
    QString message;
    std::int64_t utcMs = 0; // when it was logged
};
using PlatformLogReplay = std::function<void(const PlatformLogLine& line)>;

inline constexpr int kEarlyLineLimit = 256;

// Installs `sink` for the lines to come, first handing the kept early lines to `replay` in the
// order they were logged. `flush` waits until the sink has written what it was given. An empty
// sink uninstalls it, and drops any kept lines.
void setPlatformLogSink(PlatformLogSink sink, PlatformLogReplay replay = {}, std::function<void()> flush = {});
void platformLog(PlatformLogLevel level, const char* file, int line, const QString& message);
// Waits until the sink has written every line handed to it so far (tests that read standard error).
void flushPlatformLog();

// The lowest level logged at all, from the environment variable KESTROVA_LOG_LEVEL ("debug",
// "info", "warn", "error" or 0 to 3; unset: 0). Lines below it are neither echoed nor written:
// the benchmarks run at "warn" so that a million device commands do not flood the terminal.
int logLevelFloor();

} // namespace platform

#define PLATFORM_LOG(level, message) ::platform::platformLog((level), __FILE__, __LINE__, (message))
