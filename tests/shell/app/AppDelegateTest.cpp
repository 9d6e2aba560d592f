#include "shell/app/AppDelegate.h"
#include "shell/app/VXSingleInstance.h"
#include "shell/app/VXTerminationSignals.h"
#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"
#include "shell/startup/VXFirstFrame.h"
#include "shell/status/VXStatusItem.h"
#include "shell/tabbar/VXTabButton.h"
#include "shell/window/VXMainWindow.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "foundation/sleep/VXUpgradeGuard.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"

#include "shell/status/FakeAudioSystem.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLocalSocket>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <thread>

#include <unistd.h>

namespace {

QString yes(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The keyring behind the automatic log-in, as far as the start-up is concerned: when it is read.
class KeyringWatch : public VXAutoLogInService {
public:
    explicit KeyringWatch(std::function<void()> read) : read_(std::move(read)) {}
    StoredAccount storedAccount() override
    {
        read_();
        return {};
    }
    void login(const QString&, const QString&, const QString&, const QString&, Success, Failure) override {}
    void setToken(const QString&) override {}
    void setUserId(const QString&) override {}
    void setUserPassword(const QString&) override {}

private:
    std::function<void()> read_;
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VXStatusItem::setTrayAvailableForTesting(false);
        // No real audio server: the status item reads its state from one in memory.
        audio = std::make_shared<shelltest::FakeAudioSystem>();
        audio->addMicrophone(1, "mic", 0.5f);
        platform::AudioSystem::setInstance(audio);
        VXLanguageManager::manager().reloadForTesting();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.1"));
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{"updateFeedTestHost", "updates.test.lan"}, {"updateFeedProductionHost", "www.example.com"}});
    }
    void TearDown() override
    {
        delegate.reset();
        testsupport::processPendingEvents();
        VXStatusItem::setTrayAvailableForTesting(std::nullopt);
        platform::AudioSystem::setInstance(nullptr);
        VXLogger::resetSharedLoggerForTesting();
        platform::ServiceSettings::instance().setValuesForTesting({});
        // A test that changed the language must not leave it stored for the next one.
        platform::UserDefaults::standard().remove(VXLanguageTypeDefaultKey);
        VXLanguageManager::manager().reloadForTesting();
    }
    void makeDelegate()
    {
        AppDelegate::Hooks hooks;
        hooks.updater.setFeedUrl = [this](const QUrl& url) { steps << "feed " + url.toString(); };
        hooks.updater.checkForUpdatesInBackground = [this] {
            steps << QStringLiteral("update check, window shown: %1").arg(yes(delegate->window()->isVisible()));
        };
        hooks.createModeManager = [this] { steps << QStringLiteral("mode manager"); };
        hooks.watchMute = false;
        delegate = std::make_unique<AppDelegate>("2.1.1", "7", hooks);
    }
    QString logText()
    {
        VXLogger::sharedLogger()->flush();
        QFile file(VXLogger::sharedLogger()->currentLogFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<shelltest::FakeAudioSystem> audio;
    std::unique_ptr<AppDelegate> delegate;
    QStringList steps;
};

TEST_F(AppDelegateTest, StartsUpInOrderConfigurationLogLevelTabsWindowThenWhatTheFrameDoesNotShow)
{
    sandbox.writeFile("Documents/KESTROVA/KESTROVA_CONFIG.json", R"({"configuration":"debug"})");
    platform::UserDefaults::standard().setValue("KestrovaUpdateAlert", "1");
    VXHomePages::shared().registerPage(VXHomePages::Devices, [this] {
        // What has happened when the devices page is built.
        const QString log = logText();
        steps << QStringLiteral("tabs: start line %1, level line %2, status item %3, window shown %4")
                     .arg(yes(log.contains("*** KESTROVA *** started, version: 2.1.1 (7)  log path: ")))
                     .arg(yes(log.contains("environment: debug mode")))
                     .arg(yes(AppDelegate::shared()->statusItem() != nullptr))
                     .arg(yes(AppDelegate::shared()->window()->isVisible()));
        return new QWidget;
    });
    makeDelegate();
    EXPECT_FALSE(delegate->isUserNotificationDelegate());
    delegate->applicationDidFinishLaunching();

    EXPECT_EQ(
        steps.join(" | "),
        QStringList({"feed http://updates.test.lan:8081/Kestrova/macOS_Kestrova_Update.xml",
                     "tabs: start line true, level line true, status item false, window shown false", "mode manager"})
            .join(" | "));
    EXPECT_EQ(VXLogger::sharedLogger()->minLevel(), 0);
    EXPECT_TRUE(delegate->isUserNotificationDelegate());
    ASSERT_NE(delegate->mainController(), nullptr);
    EXPECT_EQ(delegate->window()->contentViewController(), delegate->mainController());
    EXPECT_EQ(delegate->mainController()->selectedIndex(), 0);
    EXPECT_EQ(delegate->mainController()->tabView()->currentIndex(), 0);
    EXPECT_TRUE(delegate->window()->isVisible());

    // The status item and the update check follow the window's first frame.
    ASSERT_TRUE(testsupport::processEventsUntil([] { return !VXFirstFrame::isAwaiting(); }));
    EXPECT_EQ(steps.mid(3).join(" | "), QStringLiteral("update check, window shown: true"));
    ASSERT_NE(delegate->statusItem(), nullptr);
    EXPECT_EQ(delegate->statusItem()->imageName(), QStringLiteral("StatusBarIcon"));
}

// An audio server that accepts and does not answer: the status item is there at once with the
// unmuted icon and the window goes on handling its events; once the server answers, the icon says
// that every input is muted, still without a popover.
TEST_F(AppDelegateTest, TheStatusItemDoesNotWaitForTheAudioServer)
{
    audio->changeVolume(1, 0.0f);
    audio->hold();
    makeDelegate();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(testsupport::handlesEventsUntil([&] {
        return delegate->statusItem() != nullptr && audio->waiting() > 0;
    })) << "the main thread handles its events while the audio server is asked";
    EXPECT_EQ(delegate->statusItem()->imageName(), QStringLiteral("StatusBarIcon"));

    audio->release();
    EXPECT_TRUE(testsupport::processEventsUntil(
        [&] { return delegate->statusItem()->imageName() == QLatin1String("muteBarIcon"); }));
    EXPECT_FALSE(delegate->isPopUp());
}

// Everything the first frame does not show waits for the window to be painted: the device layer,
// the status item (session bus, audio server), the window icon, the update check and the automatic
// log-in (keyring).
TEST_F(AppDelegateTest, WhatTheFirstFrameDoesNotShowStartsOnceTheWindowHasBeenPainted)
{
    // The clock stands still: on a loaded machine the first paint may come later than the start-up's
    // fallback, which would then start the device layer unpainted.
    struct StillClock {
        StillClock() { platform::Clock::setInstance(std::make_shared<platform::VirtualClock>()); }
        ~StillClock() { platform::Clock::setInstance(nullptr); }
    } stillClock;
    bool windowPainted = false;
    class PaintWatch : public QObject {
    public:
        explicit PaintWatch(bool* painted) : painted_(painted) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && AppDelegate::shared() != nullptr && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == AppDelegate::shared()->window()) {
                *painted_ = true;
            }
            return false;
        }

    private:
        bool* painted_;
    } paintWatch(&windowPainted);
    qApp->installEventFilter(&paintWatch);
    VXHomePages::shared().registerPage(VXHomePages::Devices, [this, &windowPainted] {
        auto* page = new QWidget;
        VXFirstFrame::afterFirstFrame(page, [this, &windowPainted] {
            steps << QStringLiteral("device layer, window painted: %1").arg(yes(windowPainted));
        });
        return page;
    });
    VXHomeServices::shared().setAutoLogInService(std::make_shared<KeyringWatch>([this, &windowPainted] {
        steps << QStringLiteral("keyring read, window painted: %1").arg(yes(windowPainted));
    }));
    platform::UserDefaults::standard().setValue("KestrovaUpdateAlert", "1");
    // The steps of the held work, without those of the start itself (update feed, mode manager).
    const auto heldWork = [this] {
        QStringList work;
        for (const QString& step : std::as_const(steps)) {
            if (!step.startsWith(QLatin1String("feed ")) && step != QLatin1String("mode manager")) {
                work << step;
            }
        }
        return work.join(" | ");
    };
    makeDelegate();
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(heldWork(), QString());
    EXPECT_EQ(delegate->statusItem(), nullptr);
    EXPECT_TRUE(delegate->window()->windowIcon().isNull());
    EXPECT_TRUE(VXFirstFrame::isAwaiting());

    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !VXFirstFrame::isAwaiting(); }));
    // In the order the start gave them, each in a turn of the event loop of its own: the automatic
    // log-in belongs to the home controller's start, before the update check.
    EXPECT_EQ(heldWork(), QStringLiteral("device layer, window painted: true | keyring read, window painted: true | "
                                         "update check, window shown: true"));
    EXPECT_FALSE(VXFirstFrame::isAwaiting());
    ASSERT_NE(delegate->statusItem(), nullptr);
    EXPECT_EQ(delegate->statusItem()->imageName(), QStringLiteral("StatusBarIcon"));
    EXPECT_FALSE(delegate->window()->windowIcon().isNull());
    qApp->removeEventFilter(&paintWatch);

    // A later home controller (a language change) starts its device layer at once.
    steps.clear();
    delegate->buildMainControllerAndSelectedIndex(1);
    EXPECT_TRUE(steps.contains("device layer, window painted: true")) << steps.join(" | ").toStdString();
}

// Should the delegate (and with it the window) go before the first frame, nothing held for that
// frame runs: no status item, no update check, no device layer for a window that is gone.
TEST_F(AppDelegateTest, WorkHeldForTheFirstFrameGoesWithAWindowThatGoesFirst)
{
    struct StillClock {
        StillClock() { platform::Clock::setInstance(std::make_shared<platform::VirtualClock>()); }
        ~StillClock() { platform::Clock::setInstance(nullptr); }
    } stillClock;
    VXHomePages::shared().registerPage(VXHomePages::Devices, [this] {
        auto* page = new QWidget;
        VXFirstFrame::afterFirstFrame(page, [this] { steps << QStringLiteral("device layer"); });
        return page;
    });
    VXHomeServices::shared().setAutoLogInService(
        std::make_shared<KeyringWatch>([this] { steps << QStringLiteral("keyring read"); }));
    platform::UserDefaults::standard().setValue("KestrovaUpdateAlert", "1");
    makeDelegate();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(VXFirstFrame::isAwaiting());
    steps.clear();

    delegate.reset();
    EXPECT_FALSE(VXFirstFrame::isAwaiting());
    // What was posted runs, and time moves on well past any start-up pause: still nothing.
    testsupport::processPendingEvents();
    dynamic_cast<platform::VirtualClock&>(platform::Clock::instance()).advanceMs(60000);
    testsupport::processPendingEvents();
    EXPECT_TRUE(steps.isEmpty()) << steps.join(" | ").toStdString();
}

// The window's native side is made before the tabs, so that it is ready while the devices tab waits
// for its picture; the window goes on the screen only once they are built, with that same native
// window and at its full content size.
TEST_F(AppDelegateTest, TheWindowIsMadeBeforeTheTabsAndShownOnlyAfterThem)
{
    QWindow* madeForTheTabs = nullptr;
    VXHomePages::shared().registerPage(VXHomePages::Devices, [this, &madeForTheTabs] {
        VXMainWindow* window = AppDelegate::shared()->window();
        madeForTheTabs = window->windowHandle();
        steps << QStringLiteral("tabs: native window %1, shown %2")
                     .arg(yes(madeForTheTabs != nullptr && madeForTheTabs->handle() != nullptr))
                     .arg(yes(window->isVisible()));
        return new QWidget;
    });
    makeDelegate();
    EXPECT_EQ(delegate->window()->windowHandle(), nullptr) << "the delegate alone makes no native window";
    delegate->applicationDidFinishLaunching();

    EXPECT_TRUE(steps.contains(QStringLiteral("tabs: native window true, shown false")))
        << steps.join(" | ").toStdString();
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_EQ(delegate->window()->windowHandle(), madeForTheTabs) << "shown with the window made before the tabs";
    EXPECT_EQ(delegate->window()->size(), QSize(VXMainWindow::kContentWidth, VXMainWindow::kContentHeight));
}

TEST_F(AppDelegateTest, ProductModeWithoutUpdateAlertMakesNoCheck)
{
    makeDelegate();
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(
        steps.join(" | "),
        QStringLiteral("feed https://www.example.com/software/Kestrova/macOS_Kestrova_Update.xml | mode manager"));
    EXPECT_EQ(VXLogger::sharedLogger()->minLevel(), 1);
    EXPECT_TRUE(logText().contains("environment: product mode"));
}

TEST_F(AppDelegateTest, WindowKeepsItsMinimumContentSize)
{
    EXPECT_EQ(AppDelegate::kMinContentWidth, 796.5999999999999);
    EXPECT_EQ(AppDelegate::kMinContentHeight, 503.99999999999994);
    makeDelegate();
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(delegate->window()->minimumSize(), QSize(797, 504));
    delegate->window()->resize(400, 300);
    EXPECT_EQ(delegate->window()->size(), QSize(797, 504));
    EXPECT_EQ(delegate->mainController()->size(), QSize(797, 504));
}

TEST_F(AppDelegateTest, LanguageChangeRebuildsTheHomeOnTheSettingsTab)
{
    makeDelegate();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(testsupport::processEventsUntil([] { return !VXFirstFrame::isAwaiting(); }));
    QPointer<VXHomeController> first(delegate->mainController());
    VXMainWindow* window = delegate->window();
    VXStatusItem* statusItem = delegate->statusItem();
    ASSERT_NE(statusItem, nullptr);
    EXPECT_EQ(first->tabBar()->btns().at(0)->toolTips(), QStringLiteral("Devices"));

    VXLanguageManager::manager().setLanguageByType(5); // German
    VXHomeController* rebuilt = delegate->mainController();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, first.data());
    EXPECT_EQ(rebuilt->selectedIndex(), 1);
    EXPECT_EQ(rebuilt->tabView()->currentIndex(), 1);
    EXPECT_TRUE(rebuilt->tabBar()->btns().at(1)->selected());
    EXPECT_EQ(rebuilt->tabBar()->btns().at(0)->toolTips(), QStringLiteral("Geräte"));
    EXPECT_EQ(delegate->window(), window);
    EXPECT_EQ(delegate->statusItem(), statusItem);
    EXPECT_EQ(window->contentViewController(), rebuilt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(AppDelegateTest, ClosingTheWindowEndsTheProgramAndTheFinishNoticeIsPostedOnce)
{
    makeDelegate();
    delegate->applicationDidFinishLaunching();
    int finished = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto token = center.addObserver("kVXAppFinishNotification", [&](const platform::Notification& n) {
        EXPECT_TRUE(n.userInfo.isEmpty());
        ++finished;
    });
    int terminations = 0;
    delegate->window()->setTerminateHandler([&] {
        ++terminations;
        delegate->applicationWillTerminate();
    });
    EXPECT_TRUE(delegate->applicationShouldTerminateAfterLastWindowClosed());
    delegate->window()->close();
    delegate->applicationWillTerminate(); // the application's own quit path runs it again
    center.removeObserver(token);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(finished, 1);
}

// An end of the program or of the session that waits for a firmware upgrade brings the window
// forward, and the window says why.
TEST_F(AppDelegateTest, AnEndThatWaitsForAnUpgradeSaysWhyInTheWindow)
{
    makeDelegate();
    delegate->applicationDidFinishLaunching();
    const auto shownTexts = [this] {
        QStringList texts;
        for (const QLabel* label : delegate->window()->findChildren<QLabel*>()) {
            if (label->isVisibleTo(delegate->window())) texts << label->text();
        }
        return texts;
    };
    struct Case {
        const char* name;
        std::function<void()> request;
        const char* key;
    };
    const Case cases[] = {
        {"a termination signal",
         [] { (void)VXUpgradeGuard::shared().endWhenSafe(VXUpgradeGuard::EndRequest::Signal, [] {}); },
         AppDelegate::kQuitWaitsForUpgradeKey},
        {"the session's log-out", [] { (void)VXUpgradeGuard::shared().sessionMayEnd(true); },
         AppDelegate::kLogoutWaitsForUpgradeKey},
    };
    VXUpgradeGuard::Hold upgrade = VXUpgradeGuard::shared().hold(QStringLiteral("camera"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = VXLocalized(c.key);
        ASSERT_FALSE(text.isEmpty());
        ASSERT_NE(text, QString::fromLatin1(c.key)) << "the language tables hold it";
        delegate->window()->hide();
        c.request();
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return shownTexts().contains(text); }));
        EXPECT_TRUE(delegate->window()->isVisible());
    }
}

TEST_F(AppDelegateTest, ReopenBringsTheWindowBackAndNotificationsFollowTheSetting)
{
    makeDelegate();
    delegate->applicationDidFinishLaunching();
    delegate->window()->showMinimized();
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    EXPECT_FALSE(delegate->window()->isMinimized());
    EXPECT_TRUE(delegate->window()->isVisible());

    EXPECT_FALSE(delegate->userNotificationCenterShouldPresentNotification());
    platform::UserDefaults::standard().setValue("userNotificationAlertAllow", "1");
    EXPECT_TRUE(delegate->userNotificationCenterShouldPresentNotification());
}

} // namespace

namespace {

TEST(VXSingleInstanceTest, ASecondStartHandsOverToTheRunningOneAndAStaleSocketIsTakenOver)
{
    // A folder short enough for a socket address whatever TMPDIR is.
    QTemporaryDir socketFolder(QStringLiteral("/tmp/kestrova-test-XXXXXX"));
    ASSERT_TRUE(socketFolder.isValid());
    const QString path = socketFolder.path() + QStringLiteral("/instance.socket");
    int reopened = 0;
    {
        VXSingleInstance first(path);
        first.setReopenHandler([&] { ++reopened; });
        EXPECT_FALSE(first.handOverToRunningInstance());
        ASSERT_TRUE(first.isListening());

        // The second start is a separate program in real use; here it runs beside the first, so the
        // first one's answer is handled while the second waits for its message to be taken.
        bool handedOver = false;
        std::thread launcher([&] {
            VXSingleInstance other(path);
            handedOver = other.handOverToRunningInstance();
        });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return reopened == 1; }));
        launcher.join();
        EXPECT_TRUE(handedOver);
        EXPECT_EQ(reopened, 1);

        // Anything but the one message is ignored.
        QLocalSocket stranger;
        stranger.connectToServer(path);
        ASSERT_TRUE(stranger.waitForConnected(1000));
        stranger.write("open /etc/passwd\n");
        stranger.waitForBytesWritten(1000);
        // The program reads one line and hangs up: once it has, the line was judged.
        EXPECT_TRUE(
            testsupport::processEventsUntil([&] { return stranger.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(reopened, 1);
    }
    // The first program ended; its socket may be left behind. A new start takes over.
    QFile stale(path);
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    VXSingleInstance next(path);
    EXPECT_FALSE(next.handOverToRunningInstance());
    EXPECT_TRUE(next.isListening());
}

// A runtime or temporary folder too long for a socket address is passed over for a shorter one,
// where the program can listen.
TEST(VXSingleInstanceTest, TheDefaultSocketFitsASocketAddressWhateverTheFolders)
{
    testsupport::Sandbox sandbox;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QString shortFolder = QStringLiteral("/tmp");
    QTemporaryDir shortRuntime(QStringLiteral("/tmp/kestrova-run-XXXXXX")); // private to the user, as Qt wants
    ASSERT_TRUE(shortRuntime.isValid());
    const QString longFolder = sandbox.path(QString(120, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkpath(longFolder));
    QFile::setPermissions(longFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString name = QStringLiteral("/kestrova-%1.socket").arg(::getuid());
    struct Case {
        QString runtime;
        QString temporary;
        QString expected;
    };
    const Case cases[] = {
        {shortRuntime.path(), longFolder, shortRuntime.path() + name},
        {longFolder, shortFolder, shortFolder + name},
        {longFolder, longFolder, QStringLiteral("/tmp") + name},
    };
    for (const Case& c : cases) {
        qputenv("XDG_RUNTIME_DIR", c.runtime.toUtf8());
        qputenv("TMPDIR", c.temporary.toUtf8());
        const QString path = VXSingleInstance::defaultSocketPath();
        EXPECT_EQ(path, c.expected);
        EXPECT_TRUE(VXSingleInstance::fitsSocketAddress(path));
    }
    EXPECT_FALSE(VXSingleInstance::fitsSocketAddress(longFolder + name));
    if (hadTemp) {
        qputenv("TMPDIR", savedTemp);
    } else {
        qunsetenv("TMPDIR");
    }
}

} // namespace

namespace {

TEST(VXTerminationSignalsTest, ASignalRunsTheQuitPathOnTheMainThread)
{
    int quits = 0;
    {
        VXTerminationSignals terminationSignals([&] {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            ++quits;
        });
        ASSERT_TRUE(terminationSignals.isInstalled());
        std::thread sender([] { ::kill(::getpid(), SIGTERM); });
        sender.join();
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return quits == 1; }));
        ::raise(SIGINT);
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return quits == 2; }));
    }
    EXPECT_EQ(quits, 2);
    EXPECT_FALSE(VXTerminationSignals::signalArrived()) << "the next instance starts afresh";
}

// A request to end while a firmware upgrade writes waits for the upgrade; a log-out the session
// asks about meanwhile is refused.
TEST(VXTerminationSignalsTest, ASignalDuringAnUpgradeEndsTheProgramOnceTheUpgradeHasEnded)
{
    int quits = 0;
    VXTerminationSignals terminationSignals([&] { ++quits; });
    std::optional<VXUpgradeGuard::Hold> upgrade(VXUpgradeGuard::shared().hold(QStringLiteral("camera")));
    ::raise(SIGTERM);
    EXPECT_FALSE(testsupport::processEventsUntil([&] { return quits > 0; }, 300)) << "the upgrade still writes";
    EXPECT_FALSE(VXTerminationSignals::sessionMayEnd(true));
    upgrade.reset();
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return quits == 1; }));
    EXPECT_TRUE(VXTerminationSignals::sessionMayEnd(true));
    testsupport::processPendingEvents();
    EXPECT_EQ(quits, 1);
}

TEST(VXTerminationSignalsTest, ASignalBeforeTheInstanceExistsIsHandledOnceItDoes)
{
    ASSERT_TRUE(VXTerminationSignals::installEarly());
    ::raise(SIGTERM); // without the early handler this would end the test program
    EXPECT_TRUE(VXTerminationSignals::signalArrived());
    int quits = 0;
    {
        VXTerminationSignals terminationSignals([&] { ++quits; });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return quits == 1; }));
        testsupport::processPendingEvents();
    }
    EXPECT_EQ(quits, 1);
}

} // namespace
