#include "foundation/sleep/VXOSSleepController.h"

#include "platform/core/PlatformLog.h"
#include "platform/power/DBusPowerInhibitor.h"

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
        PowerInhibitor::setInstance(std::make_shared<DBusPowerInhibitor>(options));
    }

    void TearDown() override
    {
        VXOSSleepController::manager().enableSleep();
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

    DBusDaemon bus_;
    std::unique_ptr<FakePowerServices> services_;
};

TEST_F(VXOSSleepControllerTest, TakeAndRelease)
{
    auto& controller = VXOSSleepController::manager();
    EXPECT_EQ(&controller, &VXOSSleepController::manager());
    controller.disableSleep();
    EXPECT_TRUE(controller.isSleepDisabled());
    const auto calls = services_->screenSaver().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, (QStringList{QStringLiteral("Kestrova"), QStringLiteral("Keep runing...")}));
    EXPECT_EQ(services_->screenSaver().activeCookies().size(), 1u);

    controller.enableSleep();
    EXPECT_FALSE(controller.isSleepDisabled());
    EXPECT_TRUE(services_->screenSaver().activeCookies().empty());
    EXPECT_EQ(callsOf(QStringLiteral("UnInhibit")), 1);
}

TEST_F(VXOSSleepControllerTest, NestedTakesLeaveNothingAfterTheLastRelease)
{
    auto& controller = VXOSSleepController::manager();
    // The page takes it as the upgrade starts, then the upgrade view as it appears.
    controller.disableSleep();
    controller.disableSleep();
    EXPECT_EQ(callsOf(QStringLiteral("Inhibit")), 1);
    EXPECT_EQ(services_->screenSaver().activeCookies().size(), 1u);

    // The upgrade fails half-way; its view gives it back on the way out, and again when closed.
    controller.enableSleep();
    EXPECT_TRUE(services_->screenSaver().activeCookies().empty());
    controller.enableSleep();
    EXPECT_EQ(callsOf(QStringLiteral("UnInhibit")), 1);

    // The next upgrade takes a fresh one.
    controller.disableSleep();
    EXPECT_EQ(services_->screenSaver().activeCookies().size(), 1u);
    controller.enableSleep();
    EXPECT_TRUE(services_->screenSaver().activeCookies().empty());
}

// Holders each keep the one inhibition; it goes with the last of them, whether the switch or a
// hold, in any order.
TEST_F(VXOSSleepControllerTest, HoldsAndTheSwitchShareOneInhibition)
{
    auto& controller = VXOSSleepController::manager();
    {
        VXOSSleepController::Hold engine = controller.hold();
        VXOSSleepController::Hold window = controller.hold();
        EXPECT_EQ(callsOf(QStringLiteral("Inhibit")), 1);
        engine.release();
        engine.release(); // a second release of the same hold gives back nothing more
        EXPECT_EQ(services_->screenSaver().activeCookies().size(), 1u);
        controller.disableSleep();
        window.release();
        EXPECT_TRUE(controller.isSleepDisabled());
        VXOSSleepController::Hold moved = controller.hold();
        VXOSSleepController::Hold taken = std::move(moved);
        EXPECT_FALSE(moved.holds());
        controller.enableSleep();
        EXPECT_EQ(services_->screenSaver().activeCookies().size(), 1u);
        EXPECT_EQ(callsOf(QStringLiteral("UnInhibit")), 0);
    } // `taken` goes here
    EXPECT_FALSE(controller.isSleepDisabled());
    EXPECT_EQ(callsOf(QStringLiteral("Inhibit")), 1);
    EXPECT_EQ(callsOf(QStringLiteral("UnInhibit")), 1);
}

TEST_F(VXOSSleepControllerTest, ReleaseWithoutTakeDoesNothing)
{
    LogLines log;
    VXOSSleepController::manager().enableSleep();
    EXPECT_TRUE(services_->screenSaver().calls().empty());
    EXPECT_EQ(log.count(QStringLiteral("Unable to enable sleep.")), 0);
}

TEST_F(VXOSSleepControllerTest, RefusedReleaseIsLoggedAndForgotten)
{
    LogLines log;
    auto& controller = VXOSSleepController::manager();
    controller.disableSleep();
    ASSERT_TRUE(controller.isSleepDisabled());
    bus_.stop(); // the bus goes away with the inhibition
    controller.enableSleep();
    EXPECT_EQ(log.count(QStringLiteral("Unable to enable sleep.")), 1);
    EXPECT_FALSE(controller.isSleepDisabled());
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
    EXPECT_FALSE(controller.isSleepDisabled());
    EXPECT_EQ(log.count(QStringLiteral("Unable to disable sleep.")), 1);
    controller.enableSleep(); // nothing held: nothing to give back, nothing logged
    EXPECT_EQ(log.count(QStringLiteral("Unable to enable sleep.")), 0);
    PowerInhibitor::setInstance(nullptr);
}

} // namespace
