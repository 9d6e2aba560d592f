#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The writing half of the file logger: a thread of its own that takes finished lines from a
// bounded queue and writes them to the day's file ("<folder>/yyyy-MM-dd.log") and, for lines
// that ask for it, to standard error. Callers only format their message and queue it, so that a
// slow disk or a terminal that scrolls slowly never holds up the thread that logs.
//
// Each file entry is "[yyyy-MM-dd HH:mm:ss.SSS] [LEVEL] [file:line] message\n" in local time; the
// standard-error echo is "[INFO]  file:line\tmessage\n" (WARN and ERROR alike). Messages are
// UTF-8; bytes that are not are written as U+FFFD rather than losing the line. Control characters
// in a message are written escaped: a message that carries a line break from outside can neither
// forge an entry nor put terminal escapes in the file (VXLogger::outsideText() does this, and caps
// the length, before outside text is formatted into a message; this is the last guard). The first entry
// stamped with a new day closes the old file and opens that day's.
//
// Nothing is lost: when the queue is full the caller waits until the writer has taken what is
// queued. Everything queued is written before the destructor returns, and flush() returns once
// everything queued before it has been carried out.
//
// Plain C++ (no Qt), so that it is also tested under ThreadSanitizer.
//
// Threads: every member may be called from any thread. Lines and tasks are carried out on the
// writer thread in the order in which they were queued. Lines that a task logs on the writer
// thread are written right after the task's batch, without waiting for room; flush() called
// there returns at once.
class LogWriter {
public:
    static constexpr std::size_t kDefaultCapacity = 2048;

    // One line as a caller hands it over; the writer copies what it needs before write() returns.
    struct Line {
        std::int64_t utcMs = 0; // when it was logged, milliseconds since 1970 UTC
        int level = 0;
        int line = 0;
        bool toFile = true;
        bool toEcho = false;
        std::string_view file; // the source file's last path component
        std::string_view message;
    };

    // Creates `directory` (with its parents) and opens the file of `day` at once, on the calling
    // thread, so that openError() answers right away; then starts the writer thread. `echoFd`
    // receives the standard-error echo.
    LogWriter(std::string directory, const std::string& day, std::size_t capacity = kDefaultCapacity, int echoFd = 2);
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Queues one line; waits while the queue is full.
    void write(const Line& line);
    // Runs `task` on the writer thread after everything queued before it.
    void post(std::function<void()> task);
    // Returns once everything queued before the call has been written or run.
    void flush();

    // Why the day's file is not open ("cannot create the log folder …: Read-only file system"),
    // or empty while it is.
    std::string openError() const;
    // The day ("yyyy-MM-dd") of the file the writer last opened or tried to open.
    std::string currentDay() const;
    const std::string& directory() const { return directory_; }
    std::string filePathForDay(std::string_view day) const;

    // Callers blocked in write() because the queue is full (tests watch it).
    int waitingWriters() const;

    // "yyyy-MM-dd HH:mm:ss.SSS" in the local time zone; the first ten characters are the day.
    static std::string timeStamp(std::int64_t utcMs);
    // "DEBUG", "INFO ", "WARN ", "ERROR"; nullptr for other levels.
    static const char* levelText(int level);
    // Replaces every byte sequence that is not UTF-8 with U+FFFD.
    static void repairUtf8(std::string& text);
    // Whether `text` (UTF-8) holds a C0 or C1 control character or DEL.
    static bool hasControlCharacters(std::string_view text);
    // Appends `text` (UTF-8) to `out` with every control character written as an escape ("\n",
    // "\r", "\t", "\x1B", "\u009B"), so that one entry stays one line and no terminal escape
    // reaches the file or the echo.
    static void appendEscaped(std::string_view text, std::string& out);

private:
    // Lines are copied into the queue's own storage, which is allocated once: a line allocated by
    // the caller and freed by the writer would cost the caller a trip through the allocator's
    // slow path on every line.
    static constexpr std::size_t kInlineText = 200;
    static constexpr std::size_t kStampLength = 23;
    struct Item {
        // Leaves inlineText uninitialised: zeroing it for every line would be wasted work.
        Item() {} // NOLINT(modernize-use-equals-default)

        std::int64_t utcMs = 0;
        int level = 0;
        int line = 0;
        bool toFile = false;
        bool toEcho = false;
        std::uint32_t fileLength = 0;
        std::uint32_t textLength = 0;
        char inlineText[kInlineText]; // file name then message, when they fit
        std::string longText;         // when they do not
        std::function<void()> task;

        std::string_view text() const
        {
            return longText.empty() ? std::string_view(inlineText, textLength) : std::string_view(longText);
        }
    };

    void run();
    void carryOut(std::vector<Item>& batch);
    void carryOut(Item& item);
    void appendEntry(const Item& item);
    void writeFileRun();
    void openDay(const std::string& day);
    void closeFile();
    bool onWriterThread() const { return std::this_thread::get_id() == threadId_; }
    // Waits for room (unless on the writer thread), then fills a new item in place.
    template <typename Fill>
    void enqueue(Fill fill);

    const std::string directory_;
    const std::size_t capacity_;
    const int echoFd_;

    mutable std::mutex mutex_;
    std::condition_variable wakeWriter_;
    std::condition_variable spaceFreed_;
    std::condition_variable progress_;
    std::vector<Item> queue_;
    std::uint64_t queued_ = 0;   // items ever queued
    std::uint64_t done_ = 0;     // items ever carried out
    bool writerWaiting_ = false; // the writer waits for work and nobody has woken it yet
    bool writerAsleep_ = false;  // ... and it waits without a time limit
    int waitingForSpace_ = 0;
    int waitingForProgress_ = 0;
    bool stopping_ = false;
    std::string openError_;
    std::string currentDay_;

    // Writer-thread state (and the constructor's, before the thread starts).
    int fileHandle_ = -1;
    std::string fileRun_; // consecutive entries of one day, written in one go
    std::string fileRunDay_;
    std::string echoRun_;
    std::string repaired_;
    std::string escaped_;
    char stamp_[kStampLength] = {}; // the time stamp of the last entry, and its second
    std::int64_t stampSecond_ = std::numeric_limits<std::int64_t>::min();
    std::vector<Item> ownItems_; // queued by tasks on the writer thread
    std::thread thread_;
    std::thread::id threadId_;
};
