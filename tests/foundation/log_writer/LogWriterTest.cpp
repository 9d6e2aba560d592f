/*
 * Tests the queue and the writer thread beneath the logger, without Qt: lines and tasks go in from
 * callers, and the tests then read the day's file and the echo. Each entry brings its own UTC
 * time, which decides both its stamp and its file, so no clock needs replacing. The echo goes to a
 * descriptor handed to the writer; here it is a file in a temporary folder that can be read like
 * the log. Results are read after flush() or after the writer's destruction, except where a queued
 * task reads the file to prove the order.
 */
#include "foundation/log/LogWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 2024-03-05 14:30:15.123 UTC.
constexpr std::int64_t kMorningMs = 1709649015123;

// Reads in binary, so bytes are compared as written. A file that is missing gives an empty string,
// the same as an empty file.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A final line break adds no empty entry, because getline() finds nothing after it; empty lines in
// between are kept and counted.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct LineOptions {
    int level = 1;
    bool echo = false;
    std::int64_t utcMs = kMorningMs;
    int lineNumber = 7;
    bool toFile = true;
};

// The strings may be gone as soon as this returns, while the entry is still queued: one test
// passes a message that lives for a single loop round. The expected output therefore holds only if
// write() has taken over the text by then.
void put(LogWriter& writer, const std::string& file, const std::string& message, LineOptions options = {})
{
    LogWriter::Line line;
    line.utcMs = options.utcMs;
    line.level = options.level;
    line.line = options.lineNumber;
    line.toEcho = options.echo;
    line.toFile = options.toFile;
    line.file = file;
    line.message = message;
    writer.write(line);
}

// Holds the writer thread inside a task until opened, so that callers fill the queue behind it.
class Gate {
public:
    // The condition is checked before sleeping and after each wake-up, so a gate opened beforehand
    // lets the caller straight through and a spurious wake-up does not.
    void wait()
    {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    void open()
    {
        {
            // The flag changes under the lock, so it cannot flip between a waiter's check and its
            // sleep, which would lose the notification. The lock is released before notifying, so
            // the woken thread need not wait for it.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class LogWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Log stamps are local time; with UTC as the local zone, kMorningMs comes out as
        // 14:30:15.123 on any machine.
        setenv("TZ", "UTC0", 1);
        tzset();
        // An array and not a pointer to a literal, because mkdtemp() overwrites the six X with the
        // name it has chosen.
        char name[] = "/tmp/kestrova-logwriter-XXXXXX";
        folder = fs::path(mkdtemp(name));
        echoPath = folder / "echo.txt";
        echoFd = ::open(echoPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    // Writers are local to the test bodies and so are destroyed before this runs; the descriptor
    // and folder they use are released only afterwards.
    void TearDown() override
    {
        ::close(echoFd);
        fs::remove_all(folder);
    }
    fs::path logs() const { return folder / "logs"; }

    fs::path folder;
    fs::path echoPath;
    int echoFd = -1;
};

} // namespace

TEST_F(LogWriterTest, EntriesAndEchoHaveTheirLayout)
{
    LogWriter writer(logs(), "2024-03-05", LogWriter::kDefaultCapacity, echoFd);
    EXPECT_TRUE(fs::is_regular_file(logs() / "2024-03-05.log")); // opened at creation
    EXPECT_EQ(writer.openError(), "");
    put(writer, "VXDevice.cpp", "version 1.2.3", {.echo = true});
    // A line break in a message is written escaped: one entry stays one line.
    put(writer, "", "no file\nsecond line", {.level = 3, .echo = true});
    put(writer, "x.cpp", "quiet", {.level = 0});
    // A level without a name is written as its number, padded to the same five characters: "9
    // ".
    put(writer, "w.cpp", "odd level", {.level = 9});
    // Echo and file are chosen separately for each line, so this one appears in the echo and is
    // absent from the expected file.
    put(writer, "e.cpp", "below the minimum", {.echo = true, .toFile = false});
    // The expected file holds all 300 characters, so text too long for a slot must be neither cut
    // nor dropped.
    put(writer, "long.cpp", std::string(300, 'x')); // longer than a queue slot holds
    writer.flush();

    EXPECT_EQ(readFile(logs() / "2024-03-05.log"),
              "[2024-03-05 14:30:15.123] [INFO ] [VXDevice.cpp:7] version 1.2.3\n"
              "[2024-03-05 14:30:15.123] [ERROR] [:7] no file\\nsecond line\n"
              "[2024-03-05 14:30:15.123] [DEBUG] [x.cpp:7] quiet\n"
              "[2024-03-05 14:30:15.123] [9    ] [w.cpp:7] odd level\n"
              "[2024-03-05 14:30:15.123] [INFO ] [long.cpp:7] " +
                  std::string(300, 'x') + "\n");
    // Three of the six lines asked for the echo. It has no time stamp, and a tab separates the
    // position from the message.
    EXPECT_EQ(readFile(echoPath),
              "[INFO]  VXDevice.cpp:7\tversion 1.2.3\n"
              "[ERROR] :7\tno file\\nsecond line\n"
              "[INFO]  e.cpp:7\tbelow the minimum\n");
}

// Four threads push 1600 lines through 8 slots. Blocking the writer first guarantees that the
// queue really fills up; without that, a fast writer could keep it empty and the waiting would go
// untested.
TEST_F(LogWriterTest, AFullQueueMakesCallersWaitAndLosesNothing)
{
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 400;
    constexpr std::size_t kCapacity = 8;
    {
        LogWriter writer(logs(), "2024-03-05", kCapacity, echoFd);
        Gate gate;
        // The task occupies the writer thread, so nothing behind it is taken from the queue until
        // the gate opens. The gate may be captured by reference: the joins below can only finish
        // after 1600 lines have passed through the 8 slots, and so after this task has ended.
        writer.post([&gate] { gate.wait(); });
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&writer, t] {
                for (int i = 0; i < kLinesPerThread; ++i) {
                    const std::string message = "thread " + std::to_string(t) + " line " + std::to_string(i);
                    // Every second line asks for the echo, 200 for each thread, which makes the
                    // 800 echoes counted at the end.
                    put(writer, "t.cpp", message, {.echo = i % 2 == 0, .lineNumber = t});
                }
            });
        }
        // Every caller ends up waiting for room while the writer is held.
        while (writer.waitingWriters() < kThreads) {
            std::this_thread::yield();
        }
        gate.open();
        for (std::thread& thread : threads) {
            thread.join();
        }
    } // the destructor writes out what is still queued

    // Read only after the block above, since there is no flush() here and the last lines reach the
    // file while the writer is being destroyed.
    const std::vector<std::string> lines = linesOf(readFile(logs() / "2024-03-05.log"));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesPerThread));
    const std::regex whole(R"(^\[2024-03-05 14:30:15\.123\] \[INFO \] \[t\.cpp:(\d)\] thread (\d) line (\d+)$)");
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        const int thread = std::stoi(match[2]);
        EXPECT_EQ(std::stoi(match[1]), thread);
        EXPECT_EQ(std::stoi(match[3]), next[thread]++) << "each thread's lines stay in order";
    }
    const std::vector<std::string> echoes = linesOf(readFile(echoPath));
    EXPECT_EQ(echoes.size(), static_cast<std::size_t>(kThreads * kLinesPerThread / 2));
}

TEST_F(LogWriterTest, FlushAndTasksFollowTheOrderOfTheQueue)
{
    LogWriter writer(logs(), "2024-03-05", LogWriter::kDefaultCapacity, echoFd);
    std::string seenByTask;
    put(writer, "a.cpp", "first");
    // Runs on the writer thread between the two entries. It must find the first one in the file
    // already, not just in a buffer, and must not find the second.
    writer.post([&] { seenByTask = readFile(logs() / "2024-03-05.log"); });
    put(writer, "a.cpp", "second");
    writer.flush();
    EXPECT_EQ(seenByTask, "[2024-03-05 14:30:15.123] [INFO ] [a.cpp:7] first\n");
    EXPECT_EQ(linesOf(readFile(logs() / "2024-03-05.log")).size(), 2u);

    // A task that logs itself neither waits for room nor for its own flush.
    LogWriter small(folder / "small", "2024-03-05", 1, echoFd);
    // With one slot, a task that waited for room would wait for its own thread to empty the queue
    // and never end, and flushing from there would hang the same way. Five entries are enough to
    // overfill the queue whatever its state.
    small.post([&small] {
        for (int i = 0; i < 5; ++i) {
            put(small, "s.cpp", "from the writer " + std::to_string(i));
        }
        small.flush();
    });
    // Called from the test's thread, so this one does wait, until the task and the entries it
    // wrote are done.
    small.flush();
    EXPECT_EQ(linesOf(readFile(folder / "small" / "2024-03-05.log")).size(), 5u);
}

// The times are set by hand and nothing else marks the change of day: the entry's own stamp has to
// move the writer on to the new file.
TEST_F(LogWriterTest, EntriesGoToTheFileOfTheirOwnDay)
{
    LogWriter writer(logs(), "2024-03-05", LogWriter::kDefaultCapacity, echoFd);
    const std::int64_t midnightMs = 1709683200000; // 2024-03-06 00:00:00.000 UTC
    put(writer, "a.cpp", "last of the day", {.utcMs = midnightMs - 1});
    put(writer, "a.cpp", "first of the next", {.utcMs = midnightMs});
    writer.flush();
    EXPECT_EQ(writer.currentDay(), "2024-03-06");
    EXPECT_EQ(readFile(logs() / "2024-03-05.log"), "[2024-03-05 23:59:59.999] [INFO ] [a.cpp:7] last of the day\n");
    EXPECT_EQ(readFile(logs() / "2024-03-06.log"), "[2024-03-06 00:00:00.000] [INFO ] [a.cpp:7] first of the next\n");
}

TEST_F(LogWriterTest, AFolderThatCannotBeMadeIsNamedWithItsCause)
{
    // The temporary stream is closed at the end of this statement, leaving a plain file. A folder
    // below it cannot be created, and the system's reason is "Not a directory".
    std::ofstream(folder / "blocker") << "a file";
    const fs::path unreachable = folder / "blocker" / "logs";
    LogWriter writer(unreachable, "2024-03-05", LogWriter::kDefaultCapacity, echoFd);
    const std::string expected = "cannot create the log folder " + unreachable.string() + ": Not a directory";
    EXPECT_EQ(writer.openError(), expected);
    put(writer, "a.cpp", "dropped", {.level = 3, .echo = true});
    // The expected echo has the writer's own report first, without a position or tab, then the
    // entry. The entry is lost to the file but still echoed.
    writer.flush();
    // Said once when the day's file was tried; the echo still works.
    EXPECT_EQ(readFile(echoPath), "[ERROR] VXLogger: " + expected + "\n[ERROR] a.cpp:7\tdropped\n");
}

TEST(LogWriterText, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    // U+FFFD, the replacement character, in its three UTF-8 bytes.
    const std::string replacement = "\xEF\xBF\xBD";
    // Valid text of one to four bytes per character passes unchanged. In a bad sequence each byte
    // is replaced on its own, not the sequence as a whole: the encoded surrogate ED A0 80 gives
    // three replacements, and F4 90 80 80, beyond U+10FFFF, gives four.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"ok \xFF\xFE end", "ok " + replacement + replacement + " end"},
        {"overlong \xC0\xAF", "overlong " + replacement + replacement},
        {"surrogate \xED\xA0\x80", "surrogate " + replacement + replacement + replacement},
        {"cut \xE2\x82", "cut " + replacement + replacement},
        {"too high \xF4\x90\x80\x80", "too high " + replacement + replacement + replacement + replacement},
    };
    for (const auto& c : cases) {
        // repairUtf8() changes its argument in place, so it works on a copy and the input stays
        // available for the failure message.
        std::string text = c.in;
        LogWriter::repairUtf8(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(LogWriterText, TimeStampsAreLocalTime)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1); // a rule, so no time-zone database is needed
    tzset();
    // 01:59:59.999 CET is followed one millisecond later by 03:00:00.000 CEST.
    const std::int64_t switchMs = 1711846800000; // 2024-03-31 01:00:00 UTC
    EXPECT_EQ(LogWriter::timeStamp(switchMs - 1), "2024-03-31 01:59:59.999");
    EXPECT_EQ(LogWriter::timeStamp(switchMs), "2024-03-31 03:00:00.000");
    // Back to UTC, which also shows that timeStamp() follows a zone changed while the program
    // runs.
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(LogWriter::timeStamp(kMorningMs), "2024-03-05 14:30:15.123");
}
