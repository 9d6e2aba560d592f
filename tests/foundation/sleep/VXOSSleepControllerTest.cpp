#include "foundation/sleep/VXOSSleepController.h"

#include "platform/core/PlatformLog.h"
#include "platform/power/DBusPowerInhibitor.h"

#include "platform/core/DispatchQueue.h"

#include "support/EventLoop.h"
#include "support/dbus/DBusDaemon.h"
#include "support/dbus/FakePowerServices.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using platform::DBusPowerInhibitor;
using platform::PowerInhibitor;
using testsupport::DBusDaemon;
using testsupport::FakePowerServices;

namespace {

class LogLines {
public:
    LogLines()
    {
        platform::setPlatformLogSink([this](platform::PlatformLogLevel, const char*, int, const QString& message) {
            std::lock_guard lock(mutex_);
            lines_.append(message);
        });
    }
    ~LogLines() { platform::setPlatformLogSink(nullptr); }
    int count(const QString& text)
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(lines_.filter(text).size());
    }

private:
    std::mutex mutex_;
    QStringList lines_;
};

// A private bus with a fake screen saver; the shared controller inhibits through it.
class VXOSSleepControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DBusDaemon::available()) {
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/bootstrap installs it)";
        }
        QString error;
        ASSERT_TRUE(bus_.start(&error)) << error.toStdString();
        services_ = std::make_unique<FakePowerServices>(bus_.address(), true, false);
        ASSERT_TRUE(services_->registered());
        DBusPowerInhibitor::Options options;
        options.sessionBusAddress = bus_.address();
        options.systemBusAddress = bus_.address();
        // Longer than any test holds an answer back: a held answer is always taken.
        options.replyTimeoutMs = 20000;
        PowerInhibitor::setInstance(std::make_shared<DBusPowerInhibitor>(options));
    }

    void TearDown() override
    {
        if (services_) {
            services_->answerHeld();
        }
        VXOSSleepController::manager().enableSleep();
        drain();
        PowerInhibitor::setInstance(nullptr);
        services_.reset();
    }

    int callsOf(const QString& method)
    {
        int count = 0;
        for (const auto& call : services_->screenSaver().calls()) {
            count += call.method == method ? 1 : 0;
        }
        return count;
    }
    // The services are asked on the power queue and answer on the main queue: waits for the
    // screen saver to hold `count` cookies and every call to have come back.
    bool cookiesCome(std::size_t count)
    {
        return testsupport::processEventsUntil([&] {
            drain();
            return services_->screenSaver().activeCookies().size() == count;
        });
    }
    // Lets the power queue's calls and their answers run to their end.
    static void drain()
    {
        VXOSSleepController::powerQueue()->sync([] {});
        testsupport::processPendingEvents();
        VXOSSleepController::powerQueue()->sync([] {});
        testsupport::processPendingEvents();
    }

    DBusDaemon bus_;
    std::unique_ptr<FakePowerServices> services_;
};

TEST_F(VXOSSleepControllerTest, TakeAndRelease)
{
    auto& controller = VXOSSleepController::manager();
    EXPECT_EQ(&controller, &VXOSSleepController::manager());
    controller.disableSleep();
    EXPECT_TRUE(controller.isSleepDisabled()) << "asked for: the display counts as kept awake";
    ASSERT_TRUE(cookiesCome(1));
    EXPECT_TRUE(controller.isSleepDisabled());
    const auto calls = services_->screenSaver().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, (QStringList{QStringLiteral("Kestrova"), QStringLiteral("Keep runing...")}));

    controller.enableSleep();
    EXPECT_FALSE(controller.isSleepDisabled());
    ASSERT_TRUE(cookiesCome(0));
    EXPECT_EQ(callsOf(QStringLiteral("UnInhibit")), 1);
}

TEST_F(VXOSSleepControllerTest, NestedTakesLeaveNothingAfterTheLastRelease)
{
    auto& controller = VXOSSleepController::manager();
    // The page takes it as the upgrade starts, then the upgrade view as it appears.
    controller.disableSleep();
    controller.disableSleep();
    ASSERT_TRUE(cookiesCome(1));
    EXPECT_EQ(callsOf(QStringLiteral("Inhibit")), 1);

    // The upgrade fails half-way; its view gives it back on the way out, and again when closed.
    controller.enableSleep();
    ASSERT_TRUE(cookiesCome(0));
    controller.enableSleep();
    drain();
    EXPECT_EQ(callsOf(QStringLiteral("UnInhibit")), 1);

    // The next upgrade takes a fresh one.
    controller.disableSleep();
    ASSERT_TRUE(cookiesCome(1));
    controller.enableSleep();
    ASSERT_TRUE(cookiesCome(0));
}

// Holders each keep the one inhibition; it goes with the last of them, whether the switch or a
// hold, in any order.
TEST_F(VXOSSleepControllerTest, HoldsAndTheSwitchShareOneInhibition)
{
    auto& controller = VXOSSleepController::manager();
    {
        VXOSSleepController::Hold engine = controller.hold();
        VXOSSleepController::Hold window = controller.hold();
        ASSERT_TRUE(cookiesCome(1));
        EXPECT_EQ(callsOf(QStringLiteral("Inhibit")), 1);
        engine.release();
        engine.release(); // a second release of the same hold gives back nothing more
        drain();
        EXPECT_EQ(services_->screenSaver().activeCookies().size(), 1u);
        controller.disableSleep();
        window.release();
        EXPECT_TRUE(controller.isSleepDisabled());
        VXOSSleepController::Hold moved = controller.hold();
        VXOSSleepController::Hold taken = std::move(moved);
        EXPECT_FALSE(moved.holds());
        controller.enableSleep();
        drain();
        EXPECT_EQ(services_->screenSaver().activeCookies().size(), 1u);
        EXPECT_EQ(callsOf(QStringLiteral("UnInhibit")), 0);
    } // `taken` goes here
    EXPECT_FALSE(controller.isSleepDisabled());
    ASSERT_TRUE(cookiesCome(0));
    EXPECT_EQ(callsOf(QStringLiteral("Inhibit")), 1);
    EXPECT_EQ(callsOf(QStringLiteral("UnInhibit")), 1);
}

// An upgrade that ends before the screen saver has answered: what it grants afterwards is given
// back at once, and nothing of ours remains.
TEST_F(VXOSSleepControllerTest, AnInhibitionGrantedAfterItsUpgradeEndedIsGivenBack)
{
    services_->setReplyDelayMs(testsupport::FakeReplyDelay::kNever);
    auto& controller = VXOSSleepController::manager();
    {
        VXOSSleepController::Hold run = controller.hold();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return services_->screenSaver().heldAnswers() == 1; }));
    }
    services_->setReplyDelayMs(0);
    services_->answerHeld();
    ASSERT_TRUE(cookiesCome(0));
    EXPECT_EQ(callsOf(QStringLiteral("UnInhibit")), 1);
    EXPECT_FALSE(controller.isSleepDisabled());
}

// A screen saver that hangs holds up nobody: the upgrade's start returns at once and the window
// goes on handling events while the call waits on the power queue; the answer, when it comes,
// is taken on the main thread.
TEST_F(VXOSSleepControllerTest, AServiceThatHangsDoesNotHoldTheMainThread)
{
    services_->setReplyDelayMs(testsupport::FakeReplyDelay::kNever);
    auto& controller = VXOSSleepController::manager();
    controller.disableSleep();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return services_->screenSaver().heldAnswers() == 1; }));

    // The call is out and unanswered; the main thread handles what comes meanwhile.
    bool handled = false;
    platform::DispatchQueue::main().async([&] { handled = true; });
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return handled; }));
    EXPECT_EQ(services_->screenSaver().heldAnswers(), 1) << "the screen saver has still not answered";
    EXPECT_TRUE(controller.isSleepDisabled());

    services_->setReplyDelayMs(0);
    services_->answerHeld();
    ASSERT_TRUE(cookiesCome(1));
    EXPECT_TRUE(controller.isSleepDisabled());
    controller.enableSleep();
    ASSERT_TRUE(cookiesCome(0));
}

TEST_F(VXOSSleepControllerTest, ReleaseWithoutTakeDoesNothing)
{
    LogLines log;
    VXOSSleepController::manager().enableSleep();
    drain();
    EXPECT_TRUE(services_->screenSaver().calls().empty());
    EXPECT_EQ(log.count(QStringLiteral("Unable to enable sleep.")), 0);
}

TEST_F(VXOSSleepControllerTest, RefusedReleaseIsLoggedAndForgotten)
{
    LogLines log;
    auto& controller = VXOSSleepController::manager();
    controller.disableSleep();
    ASSERT_TRUE(cookiesCome(1));
    bus_.stop(); // the bus goes away with the inhibition
    controller.enableSleep();
    EXPECT_FALSE(controller.isSleepDisabled());
    EXPECT_TRUE(testsupport::processEventsUntil([&] {
        drain();
        return log.count(QStringLiteral("Unable to enable sleep.")) == 1;
    }));
}

TEST(VXOSSleepControllerWithoutBus, FailuresAreLoggedAndTheUpgradeGoesOn)
{
    LogLines log;
    QTemporaryDir dir;
    DBusPowerInhibitor::Options nowhere;
    nowhere.sessionBusAddress = QStringLiteral("unix:path=") + dir.path() + QStringLiteral("/no-session-bus");
    nowhere.systemBusAddress = QStringLiteral("unix:path=") + dir.path() + QStringLiteral("/no-system-bus");
    PowerInhibitor::setInstance(std::make_shared<DBusPowerInhibitor>(nowhere));

    auto& controller = VXOSSleepController::manager();
    controller.disableSleep();
    EXPECT_TRUE(
        testsupport::processEventsUntil([&] { return log.count(QStringLiteral("Unable to disable sleep.")) == 1; }));
    EXPECT_FALSE(controller.isSleepDisabled());
    controller.enableSleep(); // nothing held: nothing to give back, nothing logged
    VXOSSleepController::powerQueue()->sync([] {});
    testsupport::processPendingEvents();
    EXPECT_EQ(log.count(QStringLiteral("Unable to enable sleep.")), 0);
    PowerInhibitor::setInstance(nullptr);
}

} // namespace
