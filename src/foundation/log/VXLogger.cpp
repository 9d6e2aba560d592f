#include "foundation/log/VXLogger.h"

#include "foundation/files/FileTools.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::mutex sharedMutex;
std::atomic<VXLogger*> sharedInstance{nullptr};

const char* lastPathComponent(const char* path)
{
    if (path == nullptr) {
        return "";
    }
    const char* name = std::strrchr(path, '/');
    return name != nullptr ? name + 1 : path;
}

void putDigits(char* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t days, int* year, int* month, int* day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    *day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    *month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

// The local time zone's offset, looked up once per minute of UTC time: converting to local time
// through QDateTime costs microseconds, and offsets only change on whole minutes. Minute and
// offset live in one atomic word so a reader never pairs a minute with another minute's offset.
std::atomic<std::int64_t> offsetCache{std::numeric_limits<std::int64_t>::min()};
constexpr int kOffsetBits = 20;
constexpr std::int64_t kOffsetBias = 1 << (kOffsetBits - 1);

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

std::int64_t localOffsetMs(std::int64_t utcMs)
{
    const std::int64_t minute = floorDivide(utcMs, 60000);
    const std::int64_t cached = offsetCache.load(std::memory_order_relaxed);
    if (cached != std::numeric_limits<std::int64_t>::min() && (cached >> kOffsetBits) == minute) {
        return ((cached & ((1 << kOffsetBits) - 1)) - kOffsetBias) * 1000;
    }
    const std::int64_t offsetSeconds = QDateTime::fromMSecsSinceEpoch(minute * 60000, Qt::LocalTime).offsetFromUtc();
    offsetCache.store((minute << kOffsetBits) | (offsetSeconds + kOffsetBias), std::memory_order_relaxed);
    return offsetSeconds * 1000;
}

// "yyyy-MM-dd HH:mm:ss.SSS" in local time; the first ten characters are the day.
QByteArray timeStamp(std::int64_t utcMs)
{
    const std::int64_t localMs = utcMs + localOffsetMs(utcMs);
    const std::int64_t days = floorDivide(localMs, 86400000);
    const std::int64_t msOfDay = localMs - days * 86400000;
    int year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, &year, &month, &day);
    const int hour = static_cast<int>(msOfDay / 3600000);
    const int minute = static_cast<int>(msOfDay / 60000 % 60);
    const int second = static_cast<int>(msOfDay / 1000 % 60);
    const int millisecond = static_cast<int>(msOfDay % 1000);

    QByteArray text(23, '\0');
    char* out = text.data();
    putDigits(out, year >= 0 && year <= 9999 ? year : 0, 4);
    out[4] = '-';
    putDigits(out + 5, month, 2);
    out[7] = '-';
    putDigits(out + 8, day, 2);
    out[10] = ' ';
    putDigits(out + 11, hour, 2);
    out[13] = ':';
    putDigits(out + 14, minute, 2);
    out[16] = ':';
    putDigits(out + 17, second, 2);
    out[19] = '.';
    putDigits(out + 20, millisecond, 3);
    return text;
}

QByteArray timeStampNow()
{
    return timeStamp(platform::Clock::instance().currentMSecsSinceEpoch());
}

const char* levelText(int level)
{
    switch (level) {
        case VXLogger::Debug:
            return "DEBUG";
        case VXLogger::Info:
            return "INFO ";
        case VXLogger::Warn:
            return "WARN ";
        case VXLogger::Error:
            return "ERROR";
        default:
            return nullptr;
    }
}

} // namespace

VXLogger* VXLogger::sharedLogger()
{
    VXLogger* logger = sharedInstance.load(std::memory_order_acquire);
    if (logger != nullptr) {
        return logger;
    }
    {
        std::lock_guard lock(sharedMutex);
        logger = sharedInstance.load(std::memory_order_acquire);
        if (logger == nullptr) {
            logger = new VXLogger();
            sharedInstance.store(logger, std::memory_order_release);
        }
    }
    platform::setPlatformLogSink(
        [](platform::PlatformLogLevel level, const char* file, int line, const QString& message) {
            callSite(static_cast<int>(level), file, line, message);
        });
    return logger;
}

void VXLogger::resetSharedLoggerForTesting()
{
    platform::setPlatformLogSink(nullptr);
    std::lock_guard lock(sharedMutex);
    VXLogger* logger = sharedInstance.exchange(nullptr, std::memory_order_acq_rel);
    delete logger;
}

VXLogger::VXLogger() : VXLogger(FileTools::documentsPath() + QLatin1Char('/') + QLatin1String(kLogFolder)) {}

VXLogger::VXLogger(const QString& logDirectory)
    : logDirectory_(logDirectory), writeQueue_(platform::DispatchQueue::createSerial(QLatin1String(kWriteQueueLabel)))
{
    ensureLogDirectoryExists();
    openLogFileForDate(todayString());
}

VXLogger::~VXLogger()
{
    writeQueue_.reset(); // writes out what is queued, then stops the worker
    closeFile();
}

void VXLogger::ensureLogDirectoryExists()
{
    FileTools::createDir(logDirectory_);
}

void VXLogger::closeFile()
{
    if (fileHandle_ >= 0) {
        ::close(fileHandle_);
        fileHandle_ = -1;
    }
}

void VXLogger::openLogFileForDate(const QString& day)
{
    closeFile();
    currentDate_ = day;
    currentDay_ = day.toUtf8();
    ensureLogDirectoryExists();
    const QByteArray path = QFile::encodeName(logFilePathForDate(day));
    fileHandle_ = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fileHandle_ < 0) {
        // Entries are dropped until the next day change tries again; say so once, here.
        std::fprintf(stderr, "[ERROR] VXLogger: cannot open the log file %s: %s\n", path.constData(),
                     std::strerror(errno));
    }
}

QString VXLogger::currentDate() const
{
    QString day;
    writeQueue_->sync([&] { day = currentDate_; });
    return day;
}

QString VXLogger::currentLogFilePath() const
{
    return logFilePathForDate(todayString());
}

QString VXLogger::logFilePathForDate(const QString& day) const
{
    return logDirectory_ + QLatin1Char('/') + day + QLatin1Char('.') + QLatin1String(kLogExtension);
}

QString VXLogger::todayString()
{
    return QString::fromLatin1(timeStampNow().left(10));
}

QString VXLogger::stringForLevel(int level)
{
    const char* text = levelText(level);
    return text != nullptr ? QString::fromLatin1(text) : QString();
}

void VXLogger::log(int level, const char* file, int line, const char* format, ...)
{
    if (level < minLevel()) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    const QString message = format != nullptr ? QString::vasprintf(format, arguments) : QString();
    va_end(arguments);
    log(level, file, line, message);
}

void VXLogger::log(int level, const char* file, int line, const QString& message)
{
    if (level < minLevel()) {
        return;
    }
    const QByteArray stamp = timeStampNow();
    const char* level_text = levelText(level);
    char levelBuffer[16];
    if (level_text == nullptr) {
        // No caller uses other levels; show the number rather than nothing.
        std::snprintf(levelBuffer, sizeof levelBuffer, "%-5d", level);
        level_text = levelBuffer;
    }
    char lineBuffer[16];
    const int lineLength = std::snprintf(lineBuffer, sizeof lineBuffer, "%d", line);
    const char* fileName = lastPathComponent(file);
    // Lone surrogates become U+FFFD here rather than losing the whole entry.
    const QByteArray text = message.toUtf8();

    QByteArray entry;
    entry.reserve(stamp.size() + text.size() + static_cast<qsizetype>(std::strlen(fileName)) + 32);
    entry.append('[').append(stamp).append("] [").append(level_text).append("] [").append(fileName);
    entry.append(':').append(lineBuffer, lineLength).append("] ").append(text).append('\n');
    enqueue(stamp.left(10), std::move(entry));
}

void VXLogger::enqueue(QByteArray day, QByteArray entry)
{
    // Entries gather in a list; only the first one of a batch queues a task, which then writes
    // the whole batch. While that task is queued and has not yet taken the list, every new
    // entry joins it, so order holds and a clean-up queued later still runs after them.
    bool firstOfBatch = false;
    {
        std::lock_guard lock(pendingMutex_);
        firstOfBatch = pending_.empty();
        pending_.push_back(PendingEntry{std::move(day), std::move(entry)});
    }
    if (firstOfBatch) {
        writeQueue_->async([this] { writePending(); });
    }
}

void VXLogger::writePending()
{
    std::vector<PendingEntry> batch;
    {
        std::lock_guard lock(pendingMutex_);
        batch.swap(pending_);
    }
    // Consecutive entries of one day go out in one write(); a new day flushes what came before.
    QByteArray run;
    QByteArray runDay;
    for (PendingEntry& pending : batch) {
        if (!run.isEmpty() && pending.day != runDay) {
            writeEntry(runDay, run);
            run.clear();
        }
        runDay = pending.day;
        run.append(pending.entry);
    }
    if (!run.isEmpty()) {
        writeEntry(runDay, run);
    }
}

void VXLogger::writeEntry(const QByteArray& day, const QByteArray& entry)
{
    if (day != currentDay_) {
        openLogFileForDate(QString::fromLatin1(day));
    }
    if (fileHandle_ < 0) {
        return;
    }
    // Whole entries only, on an O_APPEND file: lines never interleave with another writer's.
    const char* data = entry.constData();
    qsizetype left = entry.size();
    while (left > 0) {
        const ssize_t written = ::write(fileHandle_, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += written;
        left -= written;
    }
}

void VXLogger::cleanLogsOlderThanDays(int days)
{
    writeQueue_->async([this, days] { cleanNow(days); });
}

void VXLogger::cleanNow(int days)
{
    const QDir folder(logDirectory_);
    if (!folder.exists()) {
        return;
    }
    static const QRegularExpression dayName(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})\\.log$"));
    const QDateTime cutOff = platform::Clock::instance().currentDateTime().addSecs(-static_cast<qint64>(days) * 86400);
    const QStringList names = folder.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = dayName.match(name);
        if (!match.hasMatch()) {
            continue;
        }
        const QDate date = QDate::fromString(match.captured(1), QLatin1String(kDayFormat));
        if (!date.isValid()) {
            continue;
        }
        if (date.startOfDay() < cutOff) {
            FileTools::deleteFileAtPath(folder.filePath(name));
        }
    }
}

void VXLogger::flush()
{
    writeQueue_->sync([] {});
}

void VXLogger::echoToStandardError(int level, const char* file, int line, const QString& message)
{
    const char* prefix = nullptr;
    switch (level) {
        case Info:
            prefix = "[INFO]  ";
            break;
        case Warn:
            prefix = "[WARN]  ";
            break;
        case Error:
            prefix = "[ERROR] ";
            break;
        default:
            return;
    }
    const QByteArray text = message.toUtf8();
    // One fputs per line, so lines of several threads do not interleave.
    QByteArray echo;
    echo.append(prefix).append(lastPathComponent(file)).append(':').append(QByteArray::number(line));
    echo.append('\t').append(text).append('\n');
    std::fwrite(echo.constData(), 1, static_cast<std::size_t>(echo.size()), stderr);
}

void VXLogger::callSite(int level, const char* file, int line, const QString& message)
{
    echoToStandardError(level, file, line, message);
    sharedLogger()->log(level, file, line, message);
}

bool VXLogger::isEnabled(int level)
{
    return level >= sharedLogger()->minLevel();
}

QString VXLogger::formatMessage(const char* format, ...)
{
    if (format == nullptr) {
        return {};
    }
    va_list arguments;
    va_start(arguments, format);
    QString message = QString::vasprintf(format, arguments);
    va_end(arguments);
    return message;
}
