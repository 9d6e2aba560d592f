#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

class LogWriter;

namespace platform {
struct PlatformLogLine;
}

// The program's file logger: one UTF-8 file a day, named after the local date ("2024-03-05.log"),
// in Documents/KESTROVA/logs. Each entry is "[time stamp] [LEVEL] [file:line] message\n".
//
// The call-site macros below also echo INFO, WARN and ERROR lines to standard error as
// "[INFO]  file:line\tmessage" (whatever the minimum level). A caller only formats its message;
// the file and the echo are written by the logger's own thread (LogWriter), so logging costs the
// caller about a microsecond whatever the disk or the terminal do. When a burst fills the queue
// the caller waits rather than a line being lost, and what is queued is written before the
// process ends.
//
// The shared instance installs itself as the platform layer's log sink, so PLATFORM_LOG lines of
// the platform code land in the same file, including those logged before the logger existed.
// Qt's own messages (its warnings, qDebug() and the logging categories, "kestrova.bridge: …") take
// the same road in every program that links the logger: DEBUG, INFO, WARN and ERROR (critical and
// fatal), the category's name before the text.
// KESTROVA_LOG_LEVEL in the environment raises the lowest level logged at all (platform/core/PlatformLog.h).
//
// Threads: every member may be called from any thread. Entries are written whole and in the
// order they were queued. minLevel is read and written atomically.
class VXLogger {
public:
    enum Level : int { Debug = 0, Info = 1, Warn = 2, Error = 3 };

    static inline constexpr char kWriteQueueLabel[] = "com.vocta.logger";
    static inline constexpr char kLogFolder[] = "KESTROVA/logs";
    static inline constexpr char kLogExtension[] = "log";
    static inline constexpr char kDayFormat[] = "yyyy-MM-dd";

    // The one instance, created on first use (thread-safe; the first caller wins). Everything it
    // queued is written when the process exits.
    static VXLogger* sharedLogger();
    // Drops the shared instance after writing out what it queued (tests that move HOME).
    static void resetSharedLoggerForTesting();

    // Logs to Documents/KESTROVA/logs.
    VXLogger();
    // Logs to the given folder (tests, tools).
    explicit VXLogger(const QString& logDirectory);
    ~VXLogger();
    VXLogger(const VXLogger&) = delete;
    VXLogger& operator=(const VXLogger&) = delete;

    // One file entry, no echo. printf-style (%s takes UTF-8, e.g. qUtf8Printable(text)); `file`
    // may be null.
    void log(int level, const char* file, int line, const char* format, ...) __attribute__((format(printf, 5, 6)));
    void log(int level, const char* file, int line, const QString& message);

    // Deletes day files whose day started more than `days` × 24 h ago, on the logger's thread, after
    // every entry queued before. Only names of the form yyyy-MM-dd.log that are regular files.
    void cleanLogsOlderThanDays(int days);

    int minLevel() const { return minLevel_.load(std::memory_order_relaxed); }
    void setMinLevel(int level) { minLevel_.store(level, std::memory_order_relaxed); }

    QString logDirectory() const { return logDirectory_; }
    // The day of the open file, once every entry queued so far is written.
    QString currentDate() const;
    QString currentLogFilePath() const;
    QString logFilePathForDate(const QString& day) const;
    // Why entries cannot be written ("cannot create the log folder …: Read-only file system"), or
    // an empty text while the day's file is open.
    QString openError() const;
    static QString todayString();
    static QString stringForLevel(int level);

    // Returns once every entry and clean-up queued so far has been carried out.
    void flush();

    // The call-site convention (the macros): INFO, WARN and ERROR lines are echoed to standard
    // error, then the line goes to the shared logger's file when it passes the minimum level.
    static void callSite(int level, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static void callSite(int level, const char* file, int line, const QString& message);
    // True when a line of `level` would reach the shared logger's file.
    static bool isEnabled(int level);
    // Installs the handler that hands Qt's messages to the log (done before main() already; again
    // after a test or a library has installed its own).
    static void routeQtMessages();

    // Text that came from outside (server replies, device names and strings, file contents, error
    // texts that quote them) made fit for a log line: control characters escaped ("\n", "\x1B",
    // "\u009B"), as are the bidirectional overrides that make a line read differently from what it
    // holds, and cut after `maxCharacters` with "… (N more characters)". Every call that logs
    // outside text passes it through this, so that a reply can forge no entry and put no terminal
    // escape in the file.
    static constexpr qsizetype kOutsideTextLimit = 300;
    static QString outsideText(QStringView text, qsizetype maxCharacters = kOutsideTextLimit);
    // A reply that was not understood, told without its contents: its length and first bytes in
    // hexadecimal ("1234 bytes: 3c 21 44 4f …").
    static constexpr qsizetype kReplyBytesShown = 16;
    static QString replySummary(const QByteArray& body);

private:
    void submit(int level, const char* file, int line, std::string_view message, bool toFile, bool toEcho,
                std::int64_t utcMs);
    void replayEarlyLine(const platform::PlatformLogLine& line);
    void cleanNow(int days);

    std::atomic<int> minLevel_{0};
    QString logDirectory_;
    std::unique_ptr<LogWriter> writer_;
};

// Call-site macros: the file and line are the caller's. Each takes either a printf-style format
// with its arguments or a single QString.
#define VX_LOG_DEBUG(...)                                                             \
    do {                                                                              \
        if (::VXLogger::isEnabled(::VXLogger::Debug))                                 \
            ::VXLogger::callSite(::VXLogger::Debug, __FILE__, __LINE__, __VA_ARGS__); \
    } while (0)
#define VX_LOG_INFO(...) ::VXLogger::callSite(::VXLogger::Info, __FILE__, __LINE__, __VA_ARGS__)
#define VX_LOG_WARN(...) ::VXLogger::callSite(::VXLogger::Warn, __FILE__, __LINE__, __VA_ARGS__)
#define VX_LOG_ERROR(...) ::VXLogger::callSite(::VXLogger::Error, __FILE__, __LINE__, __VA_ARGS__)
