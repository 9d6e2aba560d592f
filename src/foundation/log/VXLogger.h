#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class DispatchQueue;
}

// The program's file logger: one UTF-8 file a day, named after the local date ("2024-03-05.log"),
// in Documents/KESTROVA/logs. Each entry is "[time stamp] [LEVEL] [file:line] message\n".
//
// Threads: log() and the call-site macros may be called from any thread. The entry is formatted
// on the caller's thread and handed to the serial queue "com.vocta.logger", which alone touches
// the file, so entries are written whole and in the order they were queued. The first entry of a
// new day closes the old file and opens that day's file. minLevel is read and written atomically.
//
// The shared instance installs itself as the platform layer's log sink, so PLATFORM_LOG lines of
// the platform code land in the same file.
class VXLogger {
public:
    enum Level : int { Debug = 0, Info = 1, Warn = 2, Error = 3 };

    static inline constexpr char kWriteQueueLabel[] = "com.vocta.logger";
    static inline constexpr char kLogFolder[] = "KESTROVA/logs";
    static inline constexpr char kLogExtension[] = "log";
    static inline constexpr char kDayFormat[] = "yyyy-MM-dd";

    // The one instance, created on first use (thread-safe; the first caller wins).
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

    // printf-style (%s takes UTF-8, e.g. qUtf8Printable(text)). `file` may be null.
    void log(int level, const char* file, int line, const char* format, ...) __attribute__((format(printf, 5, 6)));
    void log(int level, const char* file, int line, const QString& message);

    // Deletes day files whose day started more than `days` × 24 h ago, on the write queue, after
    // every entry queued before. Only names of the form yyyy-MM-dd.log that are regular files.
    void cleanLogsOlderThanDays(int days);

    int minLevel() const { return minLevel_.load(std::memory_order_relaxed); }
    void setMinLevel(int level) { minLevel_.store(level, std::memory_order_relaxed); }

    QString logDirectory() const { return logDirectory_; }
    // The day of the open file (read on the write queue).
    QString currentDate() const;
    QString currentLogFilePath() const;
    QString logFilePathForDate(const QString& day) const;
    static QString todayString();
    static QString stringForLevel(int level);

    // Waits until every entry and clean-up queued so far has been carried out.
    void flush();

    // The call-site convention: INFO, WARN and ERROR lines are first echoed to standard error as
    // "[INFO]  file:line\tmessage" (whatever the minimum level), then logged by the shared logger.
    static void callSite(int level, const char* file, int line, const QString& message);
    static void echoToStandardError(int level, const char* file, int line, const QString& message);
    // True when a line of `level` would reach the shared logger's file.
    static bool isEnabled(int level);

    // Message builders for the macros below.
    static QString formatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static QString formatMessage(const QString& message) { return message; }

private:
    void ensureLogDirectoryExists();
    // On the write queue (or in the constructor, before the queue is used).
    void openLogFileForDate(const QString& day);
    void closeFile();
    void enqueue(QByteArray day, QByteArray entry);
    void writePending();
    void writeEntry(const QByteArray& day, const QByteArray& entry);
    void cleanNow(int days);

    std::atomic<int> minLevel_{0};
    QString logDirectory_;
    // Owned by the write queue.
    QString currentDate_;
    QByteArray currentDay_;
    int fileHandle_ = -1;
    // Entries formatted by callers and not yet taken by the write queue.
    struct PendingEntry {
        QByteArray day;
        QByteArray entry;
    };
    std::mutex pendingMutex_;
    std::vector<PendingEntry> pending_;
    std::shared_ptr<platform::DispatchQueue> writeQueue_;
};

// Call-site macros: the file and line are the caller's. Each takes either a printf-style format
// with its arguments or a single QString.
#define VX_LOG_DEBUG(...)                                                                                        \
    do {                                                                                                         \
        if (::VXLogger::isEnabled(::VXLogger::Debug))                                                            \
            ::VXLogger::callSite(::VXLogger::Debug, __FILE__, __LINE__, ::VXLogger::formatMessage(__VA_ARGS__)); \
    } while (0)
#define VX_LOG_INFO(...) \
    ::VXLogger::callSite(::VXLogger::Info, __FILE__, __LINE__, ::VXLogger::formatMessage(__VA_ARGS__))
#define VX_LOG_ERROR(...) \
    ::VXLogger::callSite(::VXLogger::Error, __FILE__, __LINE__, ::VXLogger::formatMessage(__VA_ARGS__))
