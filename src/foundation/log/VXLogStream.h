#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

// A C stdio stream whose text reaches the log: for code that writes its messages to a FILE* of
// its caller's choosing (the UVC command front end), so that they land in the day's log file with
// a time stamp instead of on the console or nowhere.
//
// Each line written becomes one entry at the level `levelOf` gives it, with the call site named
// at construction; the line end itself is not part of the entry. A last line without its line end
// is logged when the stream is closed. An empty line adds nothing.
//
//   VXLogStream errors(__FILE__, __LINE__, [](std::string_view line) { return VXLogger::Error; });
//   std::fprintf(errors.file(), "ERROR:  no target device selected\n"); // one ERROR entry
//
// Threads: the stream may be written from any thread, one writer at a time as with any FILE*
// (stdio serialises the calls on one stream). The object must outlive every use of file().
class VXLogStream {
public:
    // The level of one line of text (without its line end).
    using LevelOf = std::function<int(std::string_view line)>;

    VXLogStream(const char* sourceFile, int sourceLine, LevelOf levelOf);
    ~VXLogStream();
    VXLogStream(const VXLogStream&) = delete;
    VXLogStream& operator=(const VXLogStream&) = delete;

    // The stream; nullptr only when the C library could not make one (its writes then go nowhere).
    std::FILE* file() const { return file_; }

private:
    static ssize_t write(void* cookie, const char* data, size_t size);
    static int close(void* cookie);
    void take(std::string_view text);
    void logLine(std::string_view line) const;
    void logRest();

    const char* sourceFile_;
    int sourceLine_;
    LevelOf levelOf_;
    std::mutex mutex_; // the partial line, for a stream flushed from two threads
    std::string partial_;
    std::FILE* file_ = nullptr;
};
