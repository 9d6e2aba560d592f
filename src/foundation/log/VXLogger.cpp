/*
 * Turns log calls into entries for LogWriter, whose thread writes the day file and the echo. Lines
 * come through log() on an instance, through the static callSite() behind the macros, or through
 * the platform layer's sink, which also carries Qt's messages. Each way filters by level, brings
 * the text to UTF-8 and ends in submit(). The shared instance is made on first use, installs the
 * sink and is flushed by an exit handler. Clean-up of old day files is queued to the writer as
 * well.
 */
#include "foundation/log/VXLogger.h"

#include "foundation/log/LogWriter.h"
#include "platform/core/Clock.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/StandardPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <unistd.h>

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

// Most messages fit here; a longer one is formatted again into `spill`.
constexpr std::size_t kMessageBuffer = 512;

// The result points into `buffer` or `spill`, so both must outlive its use. A null format or a
// formatting error gives an empty message.
std::string_view formatMessage(char (&buffer)[kMessageBuffer], std::string& spill, const char* format,
                               va_list arguments)
{
    if (format == nullptr) {
        return {};
    }
    va_list again;
    // The first vsnprintf() uses up `arguments`, so the second pass needs a copy taken beforehand.
    va_copy(again, arguments);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    std::string_view message;
    if (length < 0) {
        message = {};
    } else if (static_cast<std::size_t>(length) < sizeof buffer) {
        // The length leaves out the terminating zero: 511 characters still fit in the 512 bytes,
        // 512 go to `spill`.
        message = std::string_view(buffer, static_cast<std::size_t>(length));
    } else {
        spill.resize(static_cast<std::size_t>(length));
        // std::string keeps room for the terminating zero past size().
        std::vsnprintf(spill.data(), spill.size() + 1, format, again);
        message = spill;
    }
    va_end(again);
    return message;
}

std::int64_t nowUtcMs()
{
    return platform::Clock::instance().currentMSecsSinceEpoch();
}

int effectiveMinimum(const VXLogger* logger)
{
    // The stricter limit wins: with minLevel 1 and a floor of 2, INFO lines are dropped.
    return std::max(logger->minLevel(), platform::logLevelFloor());
}

// INFO, WARN and ERROR call sites echo; DEBUG ones do not.
bool echoes(int level)
{
    // minLevel plays no part, so a line kept out of the file can still be echoed.
    return level >= VXLogger::Info && level <= VXLogger::Error && level >= platform::logLevelFloor();
}

// The shared instance is not destroyed when the process ends, so its queue has to be written out
// here. After a reset there may be none.
void flushSharedLoggerAtExit()
{
    if (VXLogger* logger = sharedInstance.load(std::memory_order_acquire)) {
        logger->flush();
    }
}

platform::PlatformLogLevel levelOfQtMessage(QtMsgType type)
{
    switch (type) {
        case QtDebugMsg:
            return platform::PlatformLogLevel::Debug;
        case QtInfoMsg:
            return platform::PlatformLogLevel::Info;
        case QtWarningMsg:
            return platform::PlatformLogLevel::Warn;
        case QtCriticalMsg:
        case QtFatalMsg:
            return platform::PlatformLogLevel::Error;
    }
    return platform::PlatformLogLevel::Error;
}

// Set while this thread hands a Qt message on: a message raised on the way (a Qt warning while
// the log folder is found, say) must not come round again.
thread_local bool handingOnQtMessage = false;

// Qt's messages (its own warnings, qDebug() and the logging categories such as "kestrova.bridge")
// take the road of the platform layer's lines: into the shared logger once it exists, and before
// that to standard error in the logger's form, kept for the file. So they get a time stamp and a
// place in the day's file, like every other line.
void handOnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const char* category = context.category;
    // Plain qDebug() and its kin carry the category "default", which is left off.
    const QString text = category != nullptr && std::strcmp(category, "default") != 0
                             ? QLatin1String(category) + QStringLiteral(": ") + message
                             : message;
    if (handingOnQtMessage) {
        // Written directly, without a time stamp, because another trip through platformLog() could
        // recurse without end.
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return;
    }
    handingOnQtMessage = true;
    platform::platformLog(levelOfQtMessage(type), context.file, context.line, text);
    if (type == QtFatalMsg) {
        platform::flushPlatformLog(); // Qt ends the process when this returns
    }
    handingOnQtMessage = false;
}

// Every program that links the logger routes Qt's messages through it from its start, before
// main(): the lines of the chip bridge's logging category among them.
const bool qtMessagesRouted = [] {
    VXLogger::routeQtMessages();
    return true;
}();

} // namespace

void VXLogger::routeQtMessages()
{
    qInstallMessageHandler(handOnQtMessage);
}

VXLogger* VXLogger::sharedLogger()
{
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished object, without taking the lock.
    VXLogger* logger = sharedInstance.load(std::memory_order_acquire);
    if (logger != nullptr) {
        return logger;
    }
    {
        std::lock_guard lock(sharedMutex);
        logger = sharedInstance.load(std::memory_order_acquire);
        if (logger != nullptr) {
            return logger;
        }
        logger = new VXLogger();
        sharedInstance.store(logger, std::memory_order_release);
        // The static registers the handler once per process, even when a reset leads to a second
        // instance. The handler reads sharedInstance, so it flushes the current one.
        static const bool flushAtExit = [] { return std::atexit(flushSharedLoggerAtExit) == 0; }();
        (void)flushAtExit;
    }
    // Installed after the instance is published and the lock released: the first closure runs
    // callSite(), which calls sharedLogger() again and must find the instance at its first load.
    // The second closure takes the lines logged before the sink existed.
    platform::setPlatformLogSink([](platform::PlatformLogLevel level, const char* file, int line,
                                    const QString& message) { callSite(static_cast<int>(level), file, line, message); },
                                 [logger](const platform::PlatformLogLine& line) { logger->replayEarlyLine(line); },
                                 [logger] { logger->flush(); });
    return logger;
}

void VXLogger::resetSharedLoggerForTesting()
{
    // The sink goes first, because two of its closures hold the bare pointer deleted below.
    platform::setPlatformLogSink(nullptr);
    std::lock_guard lock(sharedMutex);
    VXLogger* logger = sharedInstance.exchange(nullptr, std::memory_order_acq_rel);
    // Pointers handed out earlier by sharedLogger() are invalid from here on.
    delete logger;
}

VXLogger::VXLogger()
    : VXLogger(platform::StandardPaths::documentsFolder() + QLatin1Char('/') + QLatin1String(kLogFolder))
{
}

VXLogger::VXLogger(const QString& logDirectory)
    : logDirectory_(logDirectory),
      writer_(std::make_unique<LogWriter>(QFile::encodeName(logDirectory).toStdString(), todayString().toStdString()))
{
}

VXLogger::~VXLogger() = default; // the writer writes out what is queued, then stops

QString VXLogger::currentDate() const
{
    // The day belongs to the file the writer has open, so the queue is emptied before asking for
    // it.
    writer_->flush();
    return QString::fromStdString(writer_->currentDay());
}

QString VXLogger::currentLogFilePath() const
{
    // Worked out from the clock alone, so the file need not exist yet.
    return logFilePathForDate(todayString());
}

QString VXLogger::logFilePathForDate(const QString& day) const
{
    return logDirectory_ + QLatin1Char('/') + day + QLatin1Char('.') + QLatin1String(kLogExtension);
}

QString VXLogger::openError() const
{
    return QString::fromStdString(writer_->openError());
}

QString VXLogger::todayString()
{
    return QString::fromLatin1(LogWriter::timeStamp(nowUtcMs()).substr(0, 10));
}

QString VXLogger::stringForLevel(int level)
{
    const char* text = LogWriter::levelText(level);
    return text != nullptr ? QString::fromLatin1(text) : QString();
}

void VXLogger::log(int level, const char* file, int line, const char* format, ...)
{
    if (level < effectiveMinimum(this)) {
        return;
    }
    char buffer[kMessageBuffer];
    std::string spill;
    va_list arguments;
    va_start(arguments, format);
    const std::string_view message = formatMessage(buffer, spill, format, arguments);
    va_end(arguments);
    // The time is taken on the caller's thread, so a line that waits in the queue keeps the moment
    // it was logged.
    submit(level, file, line, message, true, false, nowUtcMs());
}

void VXLogger::log(int level, const char* file, int line, const QString& message)
{
    if (level < effectiveMinimum(this)) {
        return;
    }
    const QByteArray utf8 = message.toUtf8();
    submit(level, file, line, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), true, false,
           nowUtcMs());
}

void VXLogger::callSite(int level, const char* file, int line, const char* format, ...)
{
    VXLogger* logger = sharedLogger();
    // File and echo are decided apart. With minLevel 3 and a floor of 0, a WARN line is echoed but
    // not stored; with minLevel 0, a DEBUG line is stored but not echoed.
    const bool toFile = level >= effectiveMinimum(logger);
    const bool toEcho = echoes(level);
    if (!toFile && !toEcho) {
        return;
    }
    char buffer[kMessageBuffer];
    std::string spill;
    va_list arguments;
    va_start(arguments, format);
    const std::string_view message = formatMessage(buffer, spill, format, arguments);
    va_end(arguments);
    logger->submit(level, file, line, message, toFile, toEcho, nowUtcMs());
}

// The text is not a format here, so a percent sign in it stays as it is.
void VXLogger::callSite(int level, const char* file, int line, const QString& message)
{
    VXLogger* logger = sharedLogger();
    const bool toFile = level >= effectiveMinimum(logger);
    const bool toEcho = echoes(level);
    if (!toFile && !toEcho) {
        return;
    }
    const QByteArray utf8 = message.toUtf8();
    logger->submit(level, file, line, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), toFile,
                   toEcho, nowUtcMs());
}

QString VXLogger::outsideText(QStringView text, qsizetype maxCharacters)
{
    // A negative limit counts as 0. Lengths are in UTF-16 units, so an emoji can count as two.
    qsizetype shown = std::min(text.size(), std::max<qsizetype>(maxCharacters, 0));
    // With a limit of 4, three letters and a two-unit emoji would be cut inside the pair; `shown`
    // drops to 3 and the tail reports 2 more characters.
    if (shown > 0 && shown < text.size() && text[shown - 1].isHighSurrogate()) {
        --shown; // never half a character
    }
    QString out;
    out.reserve(shown + 16);
    for (qsizetype i = 0; i < shown; ++i) {
        const char16_t c = text[i].unicode();
        const bool bidiOverride = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        // Newline, return and tab are tested before the general control range, which would
        // otherwise write them as \x0A, \x0D and \x09.
        if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else if (c < 0x20 || c == 0x7F) {
            out += QLatin1String("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        } else if ((c >= 0x80 && c <= 0x9F) || bidiOverride) {
            out += QLatin1String("\\u") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        } else {
            out += QChar(c);
        }
    }
    if (shown < text.size()) {
        out += QStringLiteral("… (%1 more characters)").arg(text.size() - shown);
    }
    return out;
}

// An empty body gives just "0 bytes"; a body of 20 gives "20 bytes:", its first 16 bytes and then
// "…".
QString VXLogger::replySummary(const QByteArray& body)
{
    QString out = QStringLiteral("%1 bytes").arg(body.size());
    if (body.isEmpty()) {
        return out;
    }
    out += QLatin1Char(':');
    const qsizetype shown = std::min(body.size(), kReplyBytesShown);
    for (qsizetype i = 0; i < shown; ++i) {
        // Converted to unsigned char first, since a byte of 0x80 or more can be negative as a
        // plain char.
        out += QStringLiteral(" %1").arg(static_cast<unsigned char>(body[i]), 2, 16, QLatin1Char('0'));
    }
    if (shown < body.size()) {
        out += QStringLiteral(" …");
    }
    return out;
}

void VXLogger::submit(int level, const char* file, int line, std::string_view message, bool toFile, bool toEcho,
                      std::int64_t utcMs)
{
    LogWriter::Line entry;
    entry.utcMs = utcMs;
    entry.level = level;
    entry.line = line;
    entry.toFile = toFile;
    entry.toEcho = toEcho;
    entry.file = lastPathComponent(file);
    entry.message = message;
    writer_->write(entry);
}

// Early lines are filtered by the limits in force now, but keep the time at which they were
// logged.
void VXLogger::replayEarlyLine(const platform::PlatformLogLine& line)
{
    const int level = static_cast<int>(line.level);
    if (level < effectiveMinimum(this)) {
        return;
    }
    const QByteArray message = line.message.toUtf8();
    // Echoed when it was logged; only the file still lacks it.
    submit(level, line.file.c_str(), line.line,
           std::string_view(message.constData(), static_cast<std::size_t>(message.size())), true, false, line.utcMs);
}

void VXLogger::cleanLogsOlderThanDays(int days)
{
    // `this` stays valid for a queued clean-up: writer_ is the last member declared, so it is
    // destroyed first and finishes its queue while logDirectory_ still exists.
    writer_->post([this, days] { cleanNow(days); });
}

void VXLogger::cleanNow(int days)
{
    const QDir folder(logDirectory_);
    if (!folder.exists()) {
        return;
    }
    static const QRegularExpression dayName(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})\\.log$"));
    // With `days` 1 at 10:00 on Wednesday the limit is 10:00 on Tuesday: Tuesday's file, begun at
    // midnight, is removed and Wednesday's stays.
    const QDateTime cutOff = platform::Clock::instance().currentDateTime().addSecs(-static_cast<qint64>(days) * 86400);
    const QStringList names = folder.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = dayName.match(name);
        if (!match.hasMatch()) {
            continue;
        }
        const QDate date = QDate::fromString(match.captured(1), QLatin1String(kDayFormat));
        // The pattern alone would accept a month 13; a file with such a name is kept.
        if (!date.isValid()) {
            continue;
        }
        if (date.startOfDay() < cutOff) {
            // unlink() takes a file or a link, never a folder. A day that cannot be removed now is
            // tried again at the next clean.
            (void)::unlink(QFile::encodeName(folder.filePath(name)).constData());
        }
    }
}

void VXLogger::flush()
{
    writer_->flush();
}

bool VXLogger::isEnabled(int level)
{
    // Makes the shared logger if there is none yet. The echo is not considered, so a WARN line may
    // be shown even when this is false.
    return level >= effectiveMinimum(sharedLogger());
}
