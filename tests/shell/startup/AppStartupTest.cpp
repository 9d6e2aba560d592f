/*
 * Runs the start-up code against a sandbox folder, a virtual clock and injected updater hooks, and
 * judges it by what it leaves behind: lines in the day's log, stored defaults, feed addresses and
 * the number of background checks. Most tests prepare files or settings first, build an AppStartup
 * and then go through launchAndReadLog(), since the configuration and the log folder are looked at
 * during launch. Logger, service settings and clock are shared by the whole process, so the
 * fixture sets them up and puts them back around each test.
 */
#include "shell/startup/AppStartup.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "platform/update/Updater.h"
#include "shell/startup/VXUpdaterUserDriver.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/base/VXHostWindow.h"

#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/StderrCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::UserDefaults;

namespace {

// The updater hooks write into this fixture's members through a captured `this`, so an AppStartup
// from makeStartup() must not outlive the test that made it.
class AppStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This date names the log file, 2024-03-31.log, and is the day from which the age of old
        // logs counts.
        clock = std::make_shared<platform::VirtualClock>(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
        platform::Clock::setInstance(clock);
        // The two environments get different hosts, so the feed address alone shows which one was
        // chosen.
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{"updateFeedTestHost", "updates.test.lan"}, {"updateFeedProductionHost", "www.example.com"}});
    }
    void TearDown() override
    {
        // The sandbox is a member and goes away only after TearDown(), so the logger is reset
        // while its folder still exists.
        VXLogger::resetSharedLoggerForTesting();
        platform::ServiceSettings::instance().setValuesForTesting({});
        platform::Clock::setInstance(nullptr);
    }

    AppStartup makeStartup()
    {
        return AppStartup(
            "2.4.1", "77",
            AppStartup::UpdaterHooks{[this](const QUrl& url) { feeds.append(url); }, [this] { ++backgroundChecks; }});
    }
    // Launches, logs a DEBUG line and returns the lines of today's log.
    QStringList launchAndReadLog(AppStartup& startup, std::string* echo = nullptr)
    {
        // Capturing begins before launch() because the start line is echoed during it.
        testsupport::StderrCapture capture;
        startup.launch();
        VX_LOG_DEBUG("a debug line");
        // Both the echo and the file are read next, so lines still on their way have to be written
        // out first.
        VXLogger::sharedLogger()->flush();
        if (echo != nullptr) {
            *echo = capture.text();
        }
        QFile log(sandbox.path("Documents/KESTROVA/logs/2024-03-31.log"));
        // Without a log file the result is an empty list, not a failure; callers that index into
        // the lines assert the size first.
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        for (QString& line : lines) {
            // The match begins at the bracket that closes the time stamp; adding 2 skips it and
            // the space, which leaves "[INFO ] [AppStartup.cpp:...". In a line without "] [" the
            // index is -1 + 2 = 1, so just its first character is lost.
            line = line.mid(line.indexOf("] [") + 2); // drop the time stamp
        }
        return lines;
    }

    // Declared first, so it exists before the other members and is destroyed after them.
    testsupport::Sandbox sandbox;
    std::shared_ptr<platform::VirtualClock> clock;
    QList<QUrl> feeds;
    int backgroundChecks = 0;
};

// For lines whose position in the log does not matter; an empty list gives false.
bool anyEndsWith(const QStringList& lines, const QString& tail)
{
    for (const QString& line : lines) {
        if (line.endsWith(tail)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(AppStartupTest, WithoutConfigurationTheProgramRunsInProductionMode)
{
    // The stale value says test mode, so the "0" expected below proves that launching overwrites
    // it rather than leaving it when no configuration file exists.
    UserDefaults::standard().setBool("KestrovaDebugOrRelease", true); // left from an earlier run
    AppStartup startup = makeStartup();
    std::string echo;
    const QStringList lines = launchAndReadLog(startup, &echo);

    // Compared as text, which pins the stored form and not just its truth value.
    EXPECT_EQ(UserDefaults::standard().value("KestrovaDebugOrRelease").toString(), "0");
    EXPECT_EQ(UserDefaults::standard().value("KestrovaSupportUnlimitedUpgrade").toString(), "0");
    EXPECT_FALSE(startup.testMode());
    EXPECT_EQ(feeds, (QList<QUrl>{QUrl("https://www.example.com/software/Kestrova/macOS_Kestrova_Update.xml")}));
    // Level 1 drops DEBUG lines. That is why three lines are expected below although the helper
    // logs a fourth.
    EXPECT_EQ(VXLogger::sharedLogger()->minLevel(), 1);

    const QString logPath = sandbox.path("Documents/KESTROVA/logs/2024-03-31.log");
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("[INFO ] [AppStartup.cpp:"));
    EXPECT_TRUE(lines[0].endsWith("] *** KESTROVA *** started, version: 2.4.1 (77)  log path: " + logPath));
    EXPECT_TRUE(lines[1].endsWith("] environment: product mode"));
    // The hosts from SetUp() were set in memory and no settings file was read, so the log reports
    // none.
    EXPECT_TRUE(lines[2].contains("] service settings: none found (looked for ")) << lines[2].toStdString();
    EXPECT_NE(echo.find("\t*** KESTROVA *** started, version: 2.4.1 (77)  log path: "), std::string::npos);
    EXPECT_EQ(echo.find("a debug line"), std::string::npos);
}

TEST_F(AppStartupTest, DebugConfigurationSelectsTheTestEnvironment)
{
    // The file must be there before launch. "debug" switches three things together: the feed host,
    // the stored mode and the log level, which falls to 0 and lets the helper's DEBUG line through
    // as the fourth line.
    sandbox.writeFile("Documents/KESTROVA/KESTROVA_CONFIG.json", R"({"configuration": "debug"})");
    AppStartup startup = makeStartup();
    const QStringList lines = launchAndReadLog(startup);

    EXPECT_TRUE(startup.testMode());
    EXPECT_EQ(feeds, (QList<QUrl>{QUrl("http://updates.test.lan:8081/Kestrova/macOS_Kestrova_Update.xml")}));
    EXPECT_EQ(VXLogger::sharedLogger()->minLevel(), 0);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[1].endsWith("] environment: debug mode"));
    EXPECT_TRUE(lines[2].contains("] service settings: "));
    EXPECT_TRUE(lines[3].startsWith("[DEBUG] [AppStartupTest.cpp:"));
    EXPECT_TRUE(lines[3].endsWith("] a debug line"));
}

TEST_F(AppStartupTest, BrokenConfigurationIsLoggedAndStartUpGoesOn)
{
    // The parse error is logged ahead of the start line and moves the others down by one: error,
    // start, environment, settings. The mode stays production, so the DEBUG line is missing and
    // the count is again four.
    sandbox.writeFile("Documents/KESTROVA/KESTROVA_CONFIG.json", "{ broken");
    AppStartup startup = makeStartup();
    const QStringList lines = launchAndReadLog(startup);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("[ERROR] ["));
    EXPECT_TRUE(lines[0].contains("Read KESTROVA_CONFIG.json failed: "));
    EXPECT_TRUE(lines[1].contains("*** KESTROVA *** started"));
    EXPECT_TRUE(lines[2].endsWith("environment: product mode"));
    EXPECT_TRUE(lines[3].contains("] service settings: "));
}

TEST_F(AppStartupTest, OldLogsAreDeletedAfterTheStartLine)
{
    // Seen from 2024-03-31, the first log is 30 days old and goes, the second is 29 days old and
    // stays. A name that is not a date is left alone, whatever its age.
    for (const char* name : {"2024-03-01.log", "2024-03-02.log", "notes.log"}) {
        sandbox.writeFile(QString("Documents/KESTROVA/logs/") + name, "old");
    }
    AppStartup startup = makeStartup();
    launchAndReadLog(startup);
    EXPECT_EQ(QDir(sandbox.path("Documents/KESTROVA/logs")).entryList(QDir::Files, QDir::Name),
              (QStringList{"2024-03-02.log", "2024-03-31.log", "notes.log"}));
}

TEST_F(AppStartupTest, MissingFeedHostIsReported)
{
    // Takes away the hosts that SetUp() provided.
    platform::ServiceSettings::instance().setValuesForTesting({});
    AppStartup startup = makeStartup();
    const QStringList lines = launchAndReadLog(startup);
    // The hook is still called once, with an empty address, so the updater is told that there is
    // no feed instead of keeping an earlier one.
    EXPECT_EQ(feeds, (QList<QUrl>{QUrl()}));
    EXPECT_TRUE(anyEndsWith(lines, "no host configured for the production environment, update checks are off"));
}

TEST_F(AppStartupTest, BackgroundUpdateCheckOnlyWhenAsked)
{
    // An absent setting counts as off, the same as a stored "0".
    const std::pair<std::optional<QString>, int> cases[] = {{std::nullopt, 0}, {"0", 0}, {"1", 1}};
    for (const auto& [stored, checks] : cases) {
        if (stored) {
            UserDefaults::standard().setValue("KestrovaUpdateAlert", *stored);
        } else {
            UserDefaults::standard().remove("KestrovaUpdateAlert");
        }
        // The rounds share one fixture, so the counter must start from zero each time.
        backgroundChecks = 0;
        AppStartup startup = makeStartup();
        startup.afterWindowShown();
        EXPECT_EQ(backgroundChecks, checks) << stored.value_or("absent").toStdString();
    }
}

TEST_F(AppStartupTest, TheServiceSettingsFileReadIsNamedAndACleanExitWritesALastLine)
{
    const QString file = platform::ServiceSettings::userFilePath();
    // QFile::open() does not create missing folders.
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        // The inner scope closes the file, which writes out its buffer before reload() reads it.
        QFile settings(file);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"updateFeedProductionHost": "www.example.com"})");
    }
    // Replaces the in-memory values from SetUp(); with those in place the log would say that no
    // settings file was found.
    platform::ServiceSettings::instance().reload();
    AppStartup startup = makeStartup();
    QStringList lines = launchAndReadLog(startup);
    EXPECT_TRUE(anyEndsWith(lines, "] service settings: read from " + file)) << lines.join('\n').toStdString();

    startup.applicationWillTerminate();
    // No flush() comes before this read: the last line must be in the file by the time
    // applicationWillTerminate() returns.
    QFile log(sandbox.path("Documents/KESTROVA/logs/2024-03-31.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith("] *** KESTROVA *** stopped\n"));
}

TEST_F(AppStartupTest, AServicesFileOverOneMebibyteIsTooLargeNotBrokenJson)
{
    QDir().mkpath(QFileInfo(platform::ServiceSettings::userFilePath()).absolutePath());
    // Creates the logger up front, so that it is there when reload() reports the error. Errors
    // from before the logger have their own test further down.
    VXLogger::sharedLogger();
    {
        QFile settings(platform::ServiceSettings::userFilePath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // The text around the filler takes 10 bytes before and 2 after, so the file has 1048576 +
        // 12 = 1048588 bytes, the number expected in the message.
        settings.write(R"({"note": ")" + QByteArray(platform::ServiceSettings::kMaxFileBytes, 'x') + R"("})");
    }
    testsupport::StderrCapture capture;
    platform::ServiceSettings::instance().reload();
    VXLogger::sharedLogger()->flush();
    EXPECT_NE(capture.text().find("is too large: 1048588 bytes, at most 1048576"), std::string::npos) << capture.text();
    // The file is well-formed JSON. Parsing only its first 1048576 bytes would cut the string
    // short and blame the syntax instead of the size.
    EXPECT_EQ(capture.text().find("unterminated"), std::string::npos);
    EXPECT_TRUE(platform::ServiceSettings::instance().sourcePath().isEmpty());
}

TEST_F(AppStartupTest, CheckNowWithoutAFeedSaysChecksAreNotAvailableRatherThanTryAgainLater)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(1138, 720);
    window.show();
    // The alerts are looked up among this window's children, so it has to be the registered host
    // before the driver shows one.
    VXHostWindow::setMainWindow(&window);
    VXLanguageManager::manager().reloadForTesting();
    VXUpdaterUserDriver driver;
    // A null key marks a reason without a text of its own here; the alert then only has to differ
    // from the "not configured" text.
    const std::pair<QString, const char*> cases[] = {
        {QLatin1String(platform::Updater::kNoFeedReason), "UpdateFeedNotConfigured"},
        {QStringLiteral("the feed cannot be read"), nullptr},
    };
    for (const auto& [reason, key] : cases) {
        driver.showUpdaterError(reason);
        testsupport::processPendingEvents();
        const QList<VXAlertController*> alerts = window.findChildren<VXAlertController*>();
        ASSERT_EQ(alerts.size(), 1) << reason.toStdString();
        const QString shown = alerts.first()->contentField()->text();
        if (key != nullptr) {
            EXPECT_EQ(shown, VXLocalized(key));
        } else {
            EXPECT_NE(shown, VXLocalized("UpdateFeedNotConfigured"));
        }
        alerts.first()->closePressed();
        testsupport::processPendingEvents();
        // Outside a running event loop, processEvents() leaves deleteLater() requests waiting, so
        // they are delivered by hand. Otherwise the closed alert could still be a child of the
        // window and the next round would count two.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window lives on the stack, so it is unregistered before it is destroyed.
    VXHostWindow::setMainWindow(nullptr);
}

TEST_F(AppStartupTest, TerminationIsAnnouncedOnce)
{
    int posted = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto token = center.addObserver("kVXAppFinishNotification", [&](const platform::Notification& note) {
        ++posted;
        EXPECT_TRUE(note.userInfo.isEmpty());
        EXPECT_FALSE(note.object.isValid());
    });
    AppStartup startup = makeStartup();
    startup.applicationWillTerminate();
    // The observer refers to the local counter and must be gone before that goes out of scope.
    center.removeObserver(token);
    EXPECT_EQ(posted, 1);
}

TEST_F(AppStartupTest, NotificationsWhileActiveFollowTheSetting)
{
    // Nothing is stored yet, so this checks the default, which is off. The second call shows that
    // the setting is read anew each time.
    EXPECT_FALSE(AppStartup::shouldPresentNotification());
    UserDefaults::standard().setBool("userNotificationAlertAllow", true);
    EXPECT_TRUE(AppStartup::shouldPresentNotification());
}

TEST_F(AppStartupTest, UpdaterHooksPointTheUpdaterAtTheChosenFeed)
{
    // Declared before the AppStartup whose hooks act on it, so it is destroyed after it.
    platform::Updater updater(QStringLiteral("2.4.1"), UserDefaults::standard(), nullptr);
    QSignalSpy aborted(&updater, &platform::Updater::didAbortWithError);
    sandbox.writeFile("Documents/KESTROVA/KESTROVA_CONFIG.json", R"({"configuration": "debug"})");
    AppStartup startup("2.4.1", "77", AppStartup::hooksFor(updater));
    // Reading the configuration is enough to choose the feed; no launch is needed.
    startup.getKestrovaConfig();
    EXPECT_EQ(updater.feedURL().toString(), "http://updates.test.lan:8081/Kestrova/macOS_Kestrova_Update.xml");

    // The background check goes to the updater (which here finds no feed and says so).
    updater.setFeedURL(QUrl());
    UserDefaults::standard().setBool("KestrovaUpdateAlert", true);
    startup.afterWindowShown();
    // The abort signal is the proof that the check reached the real updater.
    EXPECT_EQ(aborted.count(), 1);
}

TEST_F(AppStartupTest, ServiceSettingsErrorsFromBeforeTheLoggerReachTheLogFile)
{
    // What a fresh process does: the settings file is read before the log file opens.
    sandbox.writeFile(".config/Kestrova/services.json", R"({"updateFeedProductionHost": "www.example.com",)");
    // The trailing comma makes the JSON invalid. No logger has been created in this test yet, so
    // the error has to be kept until launch() opens the log, where it must come before the start
    // line.
    platform::ServiceSettings::instance().reload();
    AppStartup startup = makeStartup();
    QStringList lines = launchAndReadLog(startup);
    ASSERT_GE(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("[ERROR] [ServiceSettings.cpp:")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("services.json is not JSON: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("*** KESTROVA *** started")) << lines[1].toStdString();
    // The second round needs an unopened logger again and an empty log; otherwise its first line
    // would be the error of the first round.
    VXLogger::resetSharedLoggerForTesting();
    QFile::remove(sandbox.path("Documents/KESTROVA/logs/2024-03-31.log"));

    // Valid JSON this time, but a number where a text is required.
    sandbox.writeFile(".config/Kestrova/services.json", R"({"bannerBaseURL": 443})");
    platform::ServiceSettings::instance().reload();
    lines = launchAndReadLog(startup);
    ASSERT_GE(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[ERROR] [ServiceSettings.cpp:")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("services.json: bannerBaseURL must be a text")) << lines[0].toStdString();
}

TEST_F(AppStartupTest, StartLineSaysWhyThereIsNoLogFile)
{
    // A plain file of that name makes creating the folder fail with "Not a directory". The log
    // lines cannot be read back then, so the echo on stderr is the only evidence.
    sandbox.writeFile("Documents/KESTROVA/logs", "a file where the folder should be");
    AppStartup startup = makeStartup();
    std::string echo;
    launchAndReadLog(startup, &echo);
    const std::string folder = sandbox.path("Documents/KESTROVA/logs").toStdString();
    EXPECT_NE(echo.find("\t*** KESTROVA *** started, version: 2.4.1 (77)  log path: none (cannot create the log "
                        "folder " +
                        folder + ": Not a directory)\n"),
              std::string::npos)
        << echo;
    // The start line must not name a log file that was never created.
    EXPECT_EQ(echo.find(folder + "/2024-03-31.log"), std::string::npos) << echo;
}
