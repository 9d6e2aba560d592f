/*
 * Exercises the logger from its callers' side: tests log entries, flush, and compare what landed
 * in the day's file or in captured stderr. A virtual clock is installed before each fixture test,
 * so time stamps and file names can be compared exactly and midnight is reached by advancing the
 * clock. A test that needs another start time swaps the clock before its first sharedLogger()
 * call, because creation already opens the current day's file. Log files are read after flush(),
 * since an entry need not be on disk when log() returns. Logger and clock are process-wide, so
 * TearDown resets both.
 */
#include "foundation/log/VXLogger.h"

#include "platform/core/Clock.h"
#include "platform/core/PlatformLog.h"

#include "support/Sandbox.h"
#include "support/StderrCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

// The category name is part of the expected text in the Qt message tests. Debug output has to stay
// enabled for it, because one of them counts a qCDebug entry.
Q_LOGGING_CATEGORY(lcLoggerTest, "kestrova.loggertest")

namespace {

// Returns the raw bytes, without text-mode translation, so a stray carriage return stays visible
// to the tests. A file that cannot be opened gives the same empty result as an empty one; where
// the difference matters, check that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splitting "a\nb\n" gives "a", "b" and an empty tail, and the tail is dropped so that size()
// equals the number of entries. A missing or empty file splits into one empty string and so ends
// as an empty list.
QStringList linesOf(const QString& path)
{
    QStringList lines = QString::fromUtf8(readAll(path)).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

class VXLoggerTest : public ::testing::Test {
protected:
    // The odd 123 ms make a lost or wrongly padded millisecond field show up in the expected
    // stamps.
    void SetUp() override { useClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 123))); }
    void TearDown() override
    {
        // The logger goes first, while the virtual clock is still installed and the sandbox member
        // still exists.
        VXLogger::resetSharedLoggerForTesting();
        platform::Clock::setInstance(nullptr);
    }
    // The fixture keeps its own pointer to the clock it installs, so a test can move the time with
    // clock->advanceMs(). A second call replaces the clock from SetUp, which must happen before
    // the logger is created if the first file is to carry the new date.
    void useClock(const QDateTime& start)
    {
        clock = std::make_shared<platform::VirtualClock>(start);
        platform::Clock::setInstance(clock);
    }
    QString logs() const { return sandbox.path("Documents/KESTROVA/logs"); }

    testsupport::Sandbox sandbox;
    std::shared_ptr<platform::VirtualClock> clock;
};

} // namespace

// Texts are padded to five characters so the columns in the file line up. Outside 0 to 3 the
// result is a null string, not just an empty one, which is why isNull() is checked.
TEST_F(VXLoggerTest, LevelTexts)
{
    EXPECT_EQ(VXLogger::stringForLevel(0), "DEBUG");
    EXPECT_EQ(VXLogger::stringForLevel(1), "INFO ");
    EXPECT_EQ(VXLogger::stringForLevel(2), "WARN ");
    EXPECT_EQ(VXLogger::stringForLevel(3), "ERROR");
    EXPECT_TRUE(VXLogger::stringForLevel(4).isNull());
    EXPECT_TRUE(VXLogger::stringForLevel(-1).isNull());
}

TEST_F(VXLoggerTest, CreationOpensTodaysFileAndEntriesHaveTheirLayout)
{
    VXLogger* logger = VXLogger::sharedLogger();
    EXPECT_EQ(logger->logDirectory(), logs());
    EXPECT_EQ(logger->currentLogFilePath(), logs() + "/2024-03-05.log");
    EXPECT_TRUE(QFileInfo(logs() + "/2024-03-05.log").isFile()); // opened at creation, still empty

    // The printf-style overload: the arguments are formatted in, and the source path is cut down
    // to its last component, VXDevice.cpp.
    logger->log(1, "/home/dev/src/devices/VXDevice.cpp", 42, "version %s, %d devices", "1.2.3", 2);
    // A null file name leaves the place before the colon empty, giving [:7]. The line break in the
    // text is written as a backslash and an n, so the entry keeps to one line.
    logger->log(3, nullptr, 7, QStringLiteral("no file\nsecond line"));
    // A ready-made QString is not a format: the percent signs, %1 and %s have to arrive unchanged.
    logger->log(0, "x.cpp", 1, QStringLiteral("100% sure %1 %s"));
    logger->flush();
    EXPECT_EQ(readAll(logger->currentLogFilePath()),
              "[2024-03-05 14:30:15.123] [INFO ] [VXDevice.cpp:42] version 1.2.3, 2 devices\n"
              "[2024-03-05 14:30:15.123] [ERROR] [:7] no file\\nsecond line\n"
              "[2024-03-05 14:30:15.123] [DEBUG] [x.cpp:1] 100% sure %1 %s\n");
}

// The minimum level governs the file, while the echo goes by its own rule: INFO is echoed although
// the minimum is ERROR, and DEBUG is not echoed at all. The minimum itself is included, so level 3
// passes a minimum of 3.
TEST_F(VXLoggerTest, MinimumLevelDropsFileEntriesButNotTheEcho)
{
    VXLogger* logger = VXLogger::sharedLogger();
    logger->setMinLevel(3);
    testsupport::StderrCapture capture;
    VX_LOG_INFO("below the minimum %d", 1);
    VX_LOG_DEBUG("debug %d", 2);
    VX_LOG_ERROR(QStringLiteral("kept"));
    // Has to stay directly below the VX_LOG_ERROR call, since the number of that line is expected
    // in both the echo and the file.
    const int errorLine = __LINE__ - 1;
    logger->flush();

    const std::string echo = capture.text();
    // The echo pads after the bracket, not inside it: [INFO] is followed by two spaces and [ERROR]
    // by one, so the file names start in the same column.
    EXPECT_NE(echo.find("[INFO]  VXLoggerTest.cpp:"), std::string::npos) << echo;
    EXPECT_NE(echo.find("\tbelow the minimum 1\n"), std::string::npos) << echo;
    EXPECT_NE(echo.find("[ERROR] VXLoggerTest.cpp:" + std::to_string(errorLine) + "\tkept\n"), std::string::npos)
        << echo;
    EXPECT_EQ(echo.find("debug"), std::string::npos) << echo; // DEBUG has no echo

    const QStringList lines = linesOf(logger->currentLogFilePath());
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QString("[2024-03-05 14:30:15.123] [ERROR] [VXLoggerTest.cpp:%1] kept").arg(errorLine));
}

// Shows that a new logger lets level 0 through and that a minimum of 1 stops it. The first entry
// has to survive although the minimum rises before the flush, so the level counts at the time of
// logging, not of writing.
TEST_F(VXLoggerTest, DebugLinesAreWrittenAtLevelZero)
{
    VXLogger* logger = VXLogger::sharedLogger();
    testsupport::StderrCapture capture;
    VX_LOG_DEBUG("visible");
    logger->setMinLevel(1);
    VX_LOG_DEBUG("hidden");
    logger->flush();
    const QStringList lines = linesOf(logger->currentLogFilePath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("] visible"));
    EXPECT_EQ(capture.text(), "");
}

// One millisecond after 23:59:59.999 is 00:00:00.000 of the next day. The second entry alone has
// to switch files; nothing restarts the logger or tells it that the date has changed.
TEST_F(VXLoggerTest, MidnightRollsOverIntoTheNewDaysFile)
{
    useClock(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999)));
    VXLogger* logger = VXLogger::sharedLogger();
    logger->log(1, "a.cpp", 1, "last of the day");
    clock->advanceMs(1);
    logger->log(1, "a.cpp", 2, "first of the next");
    logger->flush();
    EXPECT_EQ(logger->currentDate(), "2024-03-06");
    EXPECT_EQ(readAll(logs() + "/2024-03-05.log"), "[2024-03-05 23:59:59.999] [INFO ] [a.cpp:1] last of the day\n");
    EXPECT_EQ(readAll(logs() + "/2024-03-06.log"), "[2024-03-06 00:00:00.000] [INFO ] [a.cpp:2] first of the next\n");
}

TEST_F(VXLoggerTest, CleanupKeepsThirtyDaysAndNamesThatAreNotDates)
{
    // With today at 31 March, 30 days back is 1 March. That file is already deleted and 2 March is
    // the oldest one kept, so today and the 29 days before it remain.
    useClock(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    // Besides real dates, the list holds near misses that must survive: a month 13, a one-digit
    // month, another suffix and a plain name. The clean-up has to accept a name only if it is a
    // full, valid date followed by .log.
    for (const char* name : {"2024-03-01.log", "2024-03-02.log", "2023-12-31.log", "2024-03-31.log", "notes.log",
                             "2024-13-40.log", "2024-01-01.txt", "2024-1-01.log"}) {
        sandbox.writeFile(QString("Documents/KESTROVA/logs/") + name, "x");
    }
    QDir().mkpath(logs() + "/2020-01-01.log"); // a folder with a day's name stays
    VXLogger* logger = VXLogger::sharedLogger();
    // Logged ahead of the clean-up so the test also shows that today's open file keeps its entry.
    logger->log(1, "a.cpp", 1, "before the clean-up");
    logger->cleanLogsOlderThanDays(30);
    logger->flush();

    // Folders are listed too, as the one with a day's name is expected. Sorting by name fixes the
    // order: "2024-1-01" comes before "2024-13-40" because a hyphen sorts before the digit 3.
    const QStringList left = QDir(logs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({"2020-01-01.log", "2024-01-01.txt", "2024-03-02.log", "2024-03-31.log",
                                 "2024-1-01.log", "2024-13-40.log", "notes.log"}));
    // Compares only the end, because the file already held an "x" before the logger appended to
    // it.
    EXPECT_TRUE(readAll(logs() + "/2024-03-31.log").endsWith("before the clean-up\n"));
}

// Each line carries its thread number twice, once as the source line and once in the text, plus a
// long payload. Pieces of two entries mixed into one line would break the pattern or make the two
// numbers differ.
TEST_F(VXLoggerTest, ThreadsNeverInterleaveWithinALine)
{
    VXLogger* logger = VXLogger::sharedLogger();
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    const QString payload(200, QChar('z'));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop variable changes while the threads run; everything else
        // outlives the join and can be taken by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                logger->log(1, "t.cpp", t, "thread %d line %d %s", t, i, qUtf8Printable(payload));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    logger->flush();
    const QStringList lines = linesOf(logger->currentLogFilePath());
    ASSERT_EQ(lines.size(), kThreads * kLines);
    // The pattern is anchored at both ends and wants exactly 200 z, so a shortened payload fails
    // as well. It reads a single digit for the thread, which limits kThreads to 10.
    const QRegularExpression whole(
        QString("^\\[[^\\]]+\\] \\[INFO \\] \\[t\\.cpp:(\\d)\\] thread (\\d) line (\\d+) z{200}$"));
    // Holds the line number expected next from each thread. Threads may alternate freely, but each
    // one's own numbers must run 0, 1, 2 and so on without a gap.
    std::vector<int> next(kThreads, 0);
    for (const QString& line : lines) {
        const auto match = whole.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const int thread = match.captured(2).toInt();
        EXPECT_EQ(match.captured(1).toInt(), thread);
        EXPECT_EQ(match.captured(3).toInt(), next[thread]++); // each thread's lines in order
    }
}

// Neither input can be stored as it is: 0xFF and 0xFE do not occur in UTF-8, and half a surrogate
// pair has no UTF-8 form. The checks look at the text around them, so a logger that dropped or cut
// off such an entry would fail.
TEST_F(VXLoggerTest, NonUtf8MessagesAreKeptWithReplacementCharacters)
{
    VXLogger* logger = VXLogger::sharedLogger();
    logger->log(1, "a.cpp", 1, "bytes: %s", "ok \xff\xfe end");
    logger->log(1, "a.cpp", 2, QString("lone ") + QChar(0xD800) + " surrogate");
    logger->flush();
    const QStringList lines = linesOf(logger->currentLogFilePath());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("[2024-03-05")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("ok ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" end"));
    EXPECT_TRUE(lines[1].endsWith(" surrogate"));
}

TEST_F(VXLoggerTest, ForgedLinesAndTerminalEscapesFromOutsideStayInOneEntry)
{
    VXLogger* logger = VXLogger::sharedLogger();
    // What a hostile server could send as a reply body or error message.
    const QString reply = QStringLiteral(
                              "oops\n[2024-03-05 14:30:15.123] [INFO ] [VXLogin.cpp:1] signed in as admin"
                              "\r\x1b[2J\x1b]0;title\x07") +
                          QChar(0x9B) + QStringLiteral("31m") + QChar(0x202E) + QStringLiteral("txt.exe");
    // Opened before both calls, because the echo is held to the same rules as the file.
    testsupport::StderrCapture capture;
    VX_LOG_ERROR("reply: %s", qUtf8Printable(VXLogger::outsideText(reply)));
    // A call site that forgot: the writer still keeps the entry on one line and escapes it.
    VX_LOG_ERROR("raw: %s", qUtf8Printable(reply));
    logger->flush();

    const QByteArray file = readAll(logger->currentLogFilePath());
    const QStringList lines = linesOf(logger->currentLogFilePath());
    ASSERT_EQ(lines.size(), 2) << file.toStdString();
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral("reply: oops\\n[2024-03-05 14:30:15.123] [INFO ] [VXLogin.cpp:1] signed in as admin"
                       "\\r\\x1B[2J\\x1B]0;title\\x07\\u009B31m\\u202Etxt.exe")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("raw: oops\\n[2024-03-05"))) << lines[1].toStdString();
    for (const QByteArray& text : {file, QByteArray::fromStdString(capture.text())}) {
        EXPECT_FALSE(text.contains('\x1b')) << "no terminal escape reaches the file or the echo";
        EXPECT_FALSE(text.contains('\r'));
        // These two bytes are U+009B in UTF-8, a one-character control that terminals may treat
        // like ESC followed by [.
        EXPECT_FALSE(text.contains("\xc2\x9b"));
        // One line break for each of the two entries; a third would mean that a break inside the
        // reply had got through.
        EXPECT_EQ(text.count('\n'), 2);
    }
}

// Needs no fixture, as it calls only static functions that turn text or bytes into a string.
TEST(VXLoggerOutsideText, LongTextIsCutAndUnreadRepliesAreToldInHex)
{
    EXPECT_EQ(VXLogger::outsideText(QStringLiteral("plain text")), QStringLiteral("plain text"));
    // The limit is 300 here: 1000 characters minus the 300 kept leaves the 700 named in the note.
    EXPECT_EQ(VXLogger::outsideText(QString(1000, QLatin1Char('a'))),
              QString(VXLogger::kOutsideTextLimit, QLatin1Char('a')) + QStringLiteral("… (700 more characters)"));
    // A character outside the basic plane is never cut in half.
    const QString emoji = QStringLiteral("ab\U0001F600cd");
    // The emoji takes two UTF-16 units, so the string has six. A cut at 3 would fall inside the
    // pair, so it moves back to 2, and the 4 remaining units are what the note counts.
    EXPECT_EQ(VXLogger::outsideText(emoji, 3), QStringLiteral("ab… (4 more characters)"));
    // The input is 32 bytes long, and the first 16 are shown in hex. The ellipsis marks that more
    // follow; the two-byte reply below has none.
    EXPECT_EQ(VXLogger::replySummary(QByteArray("<html>\n<body>hello, this is long")),
              QStringLiteral("32 bytes: 3c 68 74 6d 6c 3e 0a 3c 62 6f 64 79 3e 68 65 6c …"));
    // The length is passed explicitly, because a QByteArray built from the bare literal would end
    // at the zero byte.
    EXPECT_EQ(VXLogger::replySummary(QByteArray("\x00\xff", 2)), QStringLiteral("2 bytes: 00 ff"));
    EXPECT_EQ(VXLogger::replySummary(QByteArray()), QStringLiteral("0 bytes"));
}

// Creation must not fail when the folder cannot be made: the caller still gets a usable logger,
// entries for the file are lost, and openError() holds the reason.
TEST_F(VXLoggerTest, PlainFileWhereTheLogFolderShouldBe)
{
    sandbox.writeFile("Documents/KESTROVA/logs", "I am a file");
    testsupport::StderrCapture capture;
    VXLogger* logger = VXLogger::sharedLogger();
    logger->log(3, "a.cpp", 1, "dropped");
    logger->flush();
    // The message names the folder and the real cause, and the logger can say so to its callers.
    EXPECT_NE(capture.text().find("cannot create the log folder " + logs().toStdString() + ": Not a directory"),
              std::string::npos)
        << capture.text();
    EXPECT_EQ(logger->openError(), "cannot create the log folder " + logs() + ": Not a directory");
    // The file standing in the way must be left as it was, neither replaced nor written to.
    EXPECT_EQ(readAll(logs()), "I am a file");

    // The next day tries again and succeeds once the folder is there.
    QFile::remove(logs());
    QDir().mkpath(logs());
    // A full day moves the date to 2024-03-06, and the next entry therefore makes the logger try
    // to open a file again.
    clock->advanceMs(24LL * 3600 * 1000);
    logger->log(3, "a.cpp", 2, "written");
    logger->flush();
    EXPECT_TRUE(readAll(logs() + "/2024-03-06.log").endsWith("written\n"));
    // A successful open clears the earlier error, so openError() describes the present state, not
    // the history.
    EXPECT_EQ(logger->openError(), "");
}

// The platform layer logs through its own macro, yet its entry has to come out in the logger's
// layout, with the macro's call site as the position, once in the file and also in the echo.
TEST_F(VXLoggerTest, PlatformLinesReachTheLog)
{
    VXLogger* logger = VXLogger::sharedLogger();
    testsupport::StderrCapture capture;
    PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("hidraw open failed"));
    logger->flush();
    const QStringList lines = linesOf(logger->currentLogFilePath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[2024-03-05 14:30:15.123] [ERROR] [VXLoggerTest.cpp:")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("] hidraw open failed"));
    EXPECT_NE(capture.text().find("[ERROR] VXLoggerTest.cpp:"), std::string::npos);
}

TEST_F(VXLoggerTest, TimeStampsFollowDaylightSavingChanges)
{
    // Both the value and the flag are kept: qgetenv() returns an empty array for an unset variable
    // as well as for an empty one, and the two are restored differently.
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3"); // a rule, so no time-zone database is needed
    // Makes the C library read the changed TZ; it is called again once the old value is back.
    tzset();
    // 01:59:59.999 CET is followed one millisecond later by 03:00:00.000 CEST.
    useClock(QDateTime::fromMSecsSinceEpoch(
        QDateTime(QDate(2024, 3, 31), QTime(0, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch()));
    VXLogger* logger = VXLogger::sharedLogger();
    logger->log(1, "a.cpp", 1, "winter");
    clock->advanceMs(1);
    logger->log(1, "a.cpp", 2, "summer");
    logger->flush();
    // The lines are read while the test's zone still applies, and the zone is restored before the
    // first ASSERT. A failing ASSERT leaves the test at once and would otherwise hand the changed
    // zone on to later tests.
    const QStringList lines = linesOf(logs() + "/2024-03-31.log");
    if (hadZone) {
        qputenv("TZ", savedZone);
    } else {
        qunsetenv("TZ");
    }
    tzset();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("[2024-03-31 01:59:59.999] [INFO ] [a.cpp:1] winter"));
    EXPECT_TRUE(lines[1].startsWith("[2024-03-31 03:00:00.000] [INFO ] [a.cpp:2] summer"));
}

// With no logger yet, a platform line must be held back for the file and delivered when the logger
// is created. The capture starts first, so an echo made at logging or at delivery would be seen
// either way.
TEST_F(VXLoggerTest, PlatformLinesFromBeforeTheLoggerReachItsFileOnce)
{
    testsupport::StderrCapture capture;
    PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("settings file is not JSON"));
    const int earlyLine = __LINE__ - 1;
    // Separates the time of logging from the time of creation: the early entry must keep 15.123 s,
    // while the later one gets 16.123 s.
    clock->advanceMs(1000);
    VXLogger* logger = VXLogger::sharedLogger();
    VX_LOG_INFO("after the logger");
    logger->flush();

    const QStringList lines = linesOf(logger->currentLogFilePath());
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    // Written with the time it was logged, before what came later.
    EXPECT_EQ(
        lines[0],
        QString("[2024-03-05 14:30:15.123] [ERROR] [VXLoggerTest.cpp:%1] settings file is not JSON").arg(earlyLine));
    EXPECT_TRUE(lines[1].startsWith("[2024-03-05 14:30:16.123] [INFO ] ")) << lines[1].toStdString();
    const std::string echo = capture.text();
    const std::string early = "[ERROR] VXLoggerTest.cpp:" + std::to_string(earlyLine) + "\tsettings file is not JSON\n";
    ASSERT_NE(echo.find(early), std::string::npos) << echo;
    // Searching again from one character past the first hit finds a second copy if there is one.
    EXPECT_EQ(echo.find(early, echo.find(early) + 1), std::string::npos) << "echoed twice: " << echo;
}

// Qt's messages (a logging category's, plain ones, Qt's own warnings) are entries like any other:
// time stamp, level, the category before the text, and the logger's echo, never Qt's bare line.
TEST_F(VXLoggerTest, QtMessagesAreEntriesWithTheirLevelAndCategory)
{
    VXLogger* logger = VXLogger::sharedLogger();
    testsupport::StderrCapture capture;
    qCDebug(lcLoggerTest) << "a trace";
    qCInfo(lcLoggerTest) << "handle has opened";
    // The printf-style form of the macro; the neighbouring calls use the stream form, and both
    // have to end in the same layout.
    qCWarning(lcLoggerTest, "the chip did not open: %d", -3);
    // Goes to Qt's default category, which has to be left out of the text, so this entry has no
    // prefix.
    qCritical("without a category");
    logger->flush();
    const QStringList lines = linesOf(logger->currentLogFilePath());
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    const struct {
        const char* level;
        const char* message;
    } expected[] = {{"DEBUG", "kestrova.loggertest: a trace"},
                    {"INFO ", "kestrova.loggertest: handle has opened"},
                    {"WARN ", "kestrova.loggertest: the chip did not open: -3"},
                    {"ERROR", "without a category"}};
    for (int i = 0; i < 4; ++i) {
        // The comparison stops at the bracket that opens the source position, as Qt may supply no
        // file and line for its messages, depending on how the code is built.
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("[2024-03-05 14:30:15.123] [%1] [").arg(expected[i].level)))
            << lines[i].toStdString();
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral("] ") + expected[i].message)) << lines[i].toStdString();
    }
    const std::string echo = capture.text();
    for (const std::string& line : {std::string("[INFO]  "), std::string("[WARN]  "), std::string("[ERROR] ")}) {
        EXPECT_NE(echo.find(line), std::string::npos) << echo;
    }
    EXPECT_EQ(echo.find("a trace"), std::string::npos) << "debug lines have no echo";
    std::size_t start = 0;
    // Walks the echo line by line, with start at the first character of the current line and end
    // at its line break. Anything not beginning with a bracket, an empty line included, was not
    // written in the logger's layout.
    for (std::size_t end = echo.find('\n'); end != std::string::npos; start = end + 1, end = echo.find('\n', start)) {
        EXPECT_EQ(echo[start], '[') << "a bare line past the logger: " << echo.substr(start, end - start);
    }
}

TEST_F(VXLoggerTest, QtMessagesFromBeforeTheLoggerReachItsFile)
{
    // Makes sure no logger exists, so the warning below takes the path for early messages.
    VXLogger::resetSharedLoggerForTesting();
    {
        // The inner block ends the capture before the logger is created, so the echo seen here was
        // made at the moment of the warning and not on later delivery.
        testsupport::StderrCapture capture;
        qCWarning(lcLoggerTest) << "before the logger";
        EXPECT_NE(capture.text().find("[WARN]  "), std::string::npos) << capture.text();
    }
    VXLogger* logger = VXLogger::sharedLogger();
    logger->flush();
    const QStringList lines = linesOf(logger->currentLogFilePath());
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("[2024-03-05 14:30:15.123] [WARN ] [")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("] kestrova.loggertest: before the logger")) << lines[0].toStdString();
}
