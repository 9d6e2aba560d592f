#include "foundation/log/LogWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

// While lines keep coming the writer looks for them every few milliseconds on its own, so that a
// caller never pays for waking it; only after a quiet spell does it sleep until woken.
constexpr auto kLingerTime = std::chrono::milliseconds(3);

void putDigits(char* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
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

// The local time zone's offset, looked up once per minute of UTC time: offsets only change on
// whole minutes, and asking the C library costs a lock and more. Minute and offset live in one
// atomic word so a reader never pairs a minute with another minute's offset.
std::atomic<std::int64_t> offsetCache{std::numeric_limits<std::int64_t>::min()};
constexpr int kOffsetBits = 20;
constexpr std::int64_t kOffsetBias = 1 << (kOffsetBits - 1);

std::int64_t localOffsetMs(std::int64_t utcMs)
{
    const std::int64_t minute = floorDivide(utcMs, 60000);
    const std::int64_t cached = offsetCache.load(std::memory_order_relaxed);
    if (cached != std::numeric_limits<std::int64_t>::min() && (cached >> kOffsetBits) == minute) {
        return ((cached & ((1 << kOffsetBits) - 1)) - kOffsetBias) * 1000;
    }
    const std::time_t seconds = static_cast<std::time_t>(minute * 60);
    std::tm local{};
    const std::int64_t offsetSeconds = localtime_r(&seconds, &local) != nullptr ? local.tm_gmtoff : 0;
    offsetCache.store((minute << kOffsetBits) | (offsetSeconds + kOffsetBias), std::memory_order_relaxed);
    return offsetSeconds * 1000;
}

void writeAll(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // a full disk or a closed terminal: nothing better to do with the line
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// The length of the UTF-8 sequence at `p` (at most `left` bytes), or 0 when it is not one.
std::size_t utf8SequenceLength(const unsigned char* p, std::size_t left)
{
    const unsigned char lead = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) {
            return 0;
        }
    }
    return length;
}

// "yyyy-MM-dd HH:mm:ss.SSS" of local time into `out` (23 characters, no terminator).
void formatTimeStamp(std::int64_t utcMs, char* out)
{
    const std::int64_t localMs = utcMs + localOffsetMs(utcMs);
    const std::int64_t days = floorDivide(localMs, 86400000);
    const std::int64_t msOfDay = localMs - days * 86400000;
    int year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, &year, &month, &day);
    putDigits(out, year >= 0 && year <= 9999 ? year : 0, 4);
    out[4] = '-';
    putDigits(out + 5, month, 2);
    out[7] = '-';
    putDigits(out + 8, day, 2);
    out[10] = ' ';
    putDigits(out + 11, static_cast<int>(msOfDay / 3600000), 2);
    out[13] = ':';
    putDigits(out + 14, static_cast<int>(msOfDay / 60000 % 60), 2);
    out[16] = ':';
    putDigits(out + 17, static_cast<int>(msOfDay / 1000 % 60), 2);
    out[19] = '.';
    putDigits(out + 20, static_cast<int>(msOfDay % 1000), 3);
}

bool isUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(bytes + i, text.size() - i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

LogWriter::LogWriter(std::string directory, const std::string& day, std::size_t capacity, int echoFd)
    : directory_(std::move(directory)), capacity_(capacity > 0 ? capacity : 1), echoFd_(echoFd)
{
    queue_.reserve(capacity_);
    openDay(day);
    thread_ = std::thread([this] { run(); });
    // Read by callers to tell a task's own logging apart; every caller comes after this line.
    threadId_ = thread_.get_id();
}

LogWriter::~LogWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        writerWaiting_ = false;
    }
    wakeWriter_.notify_one();
    thread_.join(); // the writer empties the queue before it stops
    closeFile();
}

std::string LogWriter::filePathForDay(std::string_view day) const
{
    std::string path = directory_;
    path.append("/").append(day).append(".log");
    return path;
}

std::string LogWriter::openError() const
{
    std::lock_guard lock(mutex_);
    return openError_;
}

std::string LogWriter::currentDay() const
{
    std::lock_guard lock(mutex_);
    return currentDay_;
}

int LogWriter::waitingWriters() const
{
    std::lock_guard lock(mutex_);
    return waitingForSpace_;
}

void LogWriter::write(const Line& line)
{
    enqueue([&line](Item& item) {
        item.utcMs = line.utcMs;
        item.level = line.level;
        item.line = line.line;
        item.toFile = line.toFile;
        item.toEcho = line.toEcho;
        item.fileLength = static_cast<std::uint32_t>(line.file.size());
        item.textLength = static_cast<std::uint32_t>(line.file.size() + line.message.size());
        if (item.textLength <= kInlineText) {
            std::memcpy(item.inlineText, line.file.data(), line.file.size());
            std::memcpy(item.inlineText + line.file.size(), line.message.data(), line.message.size());
        } else {
            item.longText.reserve(item.textLength);
            item.longText.append(line.file).append(line.message);
        }
    });
}

void LogWriter::post(std::function<void()> task)
{
    enqueue([&task](Item& item) { item.task = std::move(task); });
}

template <typename Fill>
void LogWriter::enqueue(Fill fill)
{
    if (onWriterThread()) {
        // Logged by a task: carried out before the batch that holds the task counts as done, so a
        // flush that waited for the task also finds these written.
        fill(ownItems_.emplace_back());
        return;
    }
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        while (queue_.size() >= capacity_) {
            if (writerWaiting_) {
                writerWaiting_ = false;
                wakeWriter_.notify_one();
            }
            ++waitingForSpace_;
            spaceFreed_.wait(lock);
            --waitingForSpace_;
        }
        fill(queue_.emplace_back());
        ++queued_;
        // A lingering writer comes back for the line by itself; a sleeping one, or a queue filling
        // up, needs a wake-up. Only the first caller to see that sends it.
        wake = writerWaiting_ && (writerAsleep_ || queue_.size() >= capacity_ / 2);
        if (wake) {
            writerWaiting_ = false;
        }
    }
    if (wake) {
        wakeWriter_.notify_one();
    }
}

void LogWriter::flush()
{
    if (onWriterThread()) {
        return;
    }
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queued_;
    if (done_ >= target) {
        return;
    }
    if (writerWaiting_) {
        writerWaiting_ = false;
        wakeWriter_.notify_one();
    }
    ++waitingForProgress_;
    progress_.wait(lock, [&] { return done_ >= target; });
    --waitingForProgress_;
}

void LogWriter::run()
{
    pthread_setname_np(pthread_self(), "com.vocta.logge"); // the queue's name, cut to 15 characters
    std::vector<Item> batch;
    batch.reserve(capacity_);
    bool justWorked = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (queue_.empty() && !stopping_) {
            writerWaiting_ = true;
            writerAsleep_ = !justWorked;
            if (justWorked) {
                wakeWriter_.wait_for(lock, kLingerTime);
            } else {
                wakeWriter_.wait(lock, [this] { return !writerWaiting_; });
            }
            writerWaiting_ = false;
            writerAsleep_ = false;
            justWorked = false;
        }
        if (queue_.empty()) {
            break; // stopping, and everything is written
        }
        batch.swap(queue_);
        if (waitingForSpace_ > 0) {
            spaceFreed_.notify_all();
        }
        lock.unlock();
        carryOut(batch);
        const std::uint64_t count = batch.size();
        batch.clear();
        lock.lock();
        done_ += count;
        if (waitingForProgress_ > 0) {
            progress_.notify_all();
        }
        justWorked = true;
    }
}

void LogWriter::carryOut(std::vector<Item>& batch)
{
    for (Item& item : batch) {
        carryOut(item);
    }
    while (!ownItems_.empty()) {
        std::vector<Item> own;
        own.swap(ownItems_);
        for (Item& item : own) {
            carryOut(item);
        }
    }
    writeFileRun();
    if (!echoRun_.empty()) {
        writeAll(echoFd_, echoRun_);
        echoRun_.clear();
    }
}

void LogWriter::carryOut(Item& item)
{
    if (item.task) {
        // Lines queued before the task are written before it runs.
        writeFileRun();
        writeAll(echoFd_, echoRun_);
        echoRun_.clear();
        item.task();
        return;
    }
    appendEntry(item);
}

void LogWriter::appendEntry(const Item& line)
{
    std::string_view text = line.text();
    if (!isUtf8(text)) {
        repaired_.assign(text);
        repairUtf8(repaired_);
        text = repaired_;
    }
    // A repair never splits the file name, which is plain ASCII.
    const std::size_t fileLength = std::min<std::size_t>(line.fileLength, text.size());
    const std::string_view file(text.data(), fileLength);
    std::string_view message(text.data() + fileLength, text.size() - fileLength);
    if (hasControlCharacters(message)) {
        escaped_.clear();
        appendEscaped(message, escaped_);
        message = escaped_;
    }
    char lineNumber[16];
    const int lineLength =
        static_cast<int>(std::to_chars(lineNumber, lineNumber + sizeof lineNumber, line.line).ptr - lineNumber);

    if (line.toEcho) {
        const char* prefix = line.level >= 3 ? "[ERROR] " : line.level == 2 ? "[WARN]  " : "[INFO]  ";
        echoRun_.append(prefix).append(file).append(":").append(lineNumber, static_cast<std::size_t>(lineLength));
        echoRun_.append("\t").append(message).append("\n");
    }
    if (!line.toFile) {
        return;
    }
    // Lines come in bursts within one second: only the milliseconds change between them.
    const std::int64_t second = floorDivide(line.utcMs, 1000);
    if (second != stampSecond_) {
        formatTimeStamp(second * 1000, stamp_);
        stampSecond_ = second;
    }
    putDigits(stamp_ + 20, static_cast<int>(line.utcMs - second * 1000), 3);
    const char* stamp = stamp_;
    const std::string_view day(stamp, 10);
    if (day != fileRunDay_) {
        writeFileRun();
        fileRunDay_.assign(day);
    }
    const char* level = levelText(line.level);
    char levelBuffer[16];
    if (level == nullptr) {
        // No caller uses other levels; show the number rather than nothing.
        std::snprintf(levelBuffer, sizeof levelBuffer, "%-5d", line.level);
        level = levelBuffer;
    }
    fileRun_.append("[").append(stamp, kStampLength).append("] [").append(level).append("] [").append(file).append(":");
    fileRun_.append(lineNumber, static_cast<std::size_t>(lineLength)).append("] ").append(message).append("\n");
}

bool LogWriter::hasControlCharacters(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        if (bytes[i] < 0x20 || bytes[i] == 0x7F ||
            (bytes[i] == 0xC2 && i + 1 < text.size() && bytes[i + 1] >= 0x80 && bytes[i + 1] <= 0x9F)) {
            return true;
        }
    }
    return false;
}

void LogWriter::appendEscaped(std::string_view text, std::string& out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    out.reserve(out.size() + text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = bytes[i];
        if (byte == '\n') {
            out.append("\\n");
        } else if (byte == '\r') {
            out.append("\\r");
        } else if (byte == '\t') {
            out.append("\\t");
        } else if (byte < 0x20 || byte == 0x7F) {
            out.append("\\x").push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        } else if (byte == 0xC2 && i + 1 < text.size() && bytes[i + 1] >= 0x80 && bytes[i + 1] <= 0x9F) {
            out.append("\\u00").push_back(kHex[bytes[i + 1] >> 4]);
            out.push_back(kHex[bytes[i + 1] & 0x0F]);
            ++i;
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
}

void LogWriter::writeFileRun()
{
    if (fileRun_.empty()) {
        return;
    }
    bool dayChanged = false;
    {
        std::lock_guard lock(mutex_);
        dayChanged = fileRunDay_ != currentDay_;
    }
    if (dayChanged) {
        openDay(fileRunDay_);
    }
    if (fileHandle_ >= 0) {
        // Whole entries on an O_APPEND file: lines never interleave with another writer's.
        writeAll(fileHandle_, fileRun_);
    }
    fileRun_.clear();
}

void LogWriter::closeFile()
{
    if (fileHandle_ >= 0) {
        ::close(fileHandle_);
        fileHandle_ = -1;
    }
}

void LogWriter::openDay(const std::string& day)
{
    closeFile();
    std::string error;
    std::error_code folderError;
    std::filesystem::create_directories(directory_, folderError);
    const std::string path = filePathForDay(day);
    if (folderError) {
        error = "cannot create the log folder " + directory_ + ": " + folderError.message();
    } else {
        fileHandle_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fileHandle_ < 0) {
            error = "cannot open the log file " + path + ": " + std::strerror(errno);
        }
    }
    if (!error.empty()) {
        // Entries are dropped until the next day tries again; say so once, here.
        writeAll(echoFd_, "[ERROR] VXLogger: " + error + "\n");
    }
    std::lock_guard lock(mutex_);
    currentDay_ = day;
    openError_ = std::move(error);
}

std::string LogWriter::timeStamp(std::int64_t utcMs)
{
    std::string text(23, '\0');
    formatTimeStamp(utcMs, text.data());
    return text;
}

const char* LogWriter::levelText(int level)
{
    switch (level) {
        case 0:
            return "DEBUG";
        case 1:
            return "INFO ";
        case 2:
            return "WARN ";
        case 3:
            return "ERROR";
        default:
            return nullptr;
    }
}

void LogWriter::repairUtf8(std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    // Nearly every line is valid: find the first fault before copying anything.
    while (i < size) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(bytes + i, size - i);
        if (length == 0) {
            break;
        }
        i += length;
    }
    if (i == size) {
        return;
    }
    std::string repaired(text, 0, i);
    while (i < size) {
        const std::size_t length = bytes[i] < 0x80 ? 1 : utf8SequenceLength(bytes + i, size - i);
        if (length == 0) {
            repaired.append("\xEF\xBF\xBD");
            ++i;
            continue;
        }
        repaired.append(text, i, length);
        i += length;
    }
    text.swap(repaired);
}
