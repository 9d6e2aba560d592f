/*
 * Runs the power inhibitor against fake screen saver and logind services on a private D-Bus
 * daemon. An inhibition is asked of the screen saver first and of logind when that fails; the
 * handle returned is what later gives it back. The tests follow that path through normal use,
 * fallback, destruction, a restarted bus, slow or silent services and no bus at all, reading the
 * outcome from the calls and active inhibitions the fakes record.
 */
#include "platform/power/DBusPowerInhibitor.h"

#include "platform/core/PlatformLog.h"

#include "support/EventLoop.h"
#include "support/dbus/DBusDaemon.h"
#include "support/dbus/FakePowerServices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using platform::DBusPowerInhibitor;
using testsupport::DBusDaemon;
using testsupport::FakePowerServices;

namespace {

const QString kApplication = QStringLiteral("Kestrova");
const QString kReason = QStringLiteral("Keep runing...");

class DBusPowerInhibitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DBusDaemon::available()) {
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/bootstrap installs it)";
        }
        QString error;
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests can
        // rely on a started bus.
        ASSERT_TRUE(bus_.start(&error)) << error.toStdString();
    }

    // The private bus stands in for both the session and the system bus.
    DBusPowerInhibitor::Options options() const
    {
        DBusPowerInhibitor::Options options;
        options.sessionBusAddress = bus_.address();
        options.systemBusAddress = bus_.address();
        options.replyTimeoutMs = 2000;
        return options;
    }

    // Each test gets a new fixture and so its own bus. As a member it outlives the fakes and
    // inhibitors declared inside a test body, which can still reach it while they are destroyed.
    DBusDaemon bus_;
};

TEST_F(DBusPowerInhibitorTest, ScreenSaverGivesACookieAndTakesItBack)
{
    // The two flags choose which fakes appear on the bus: the screen saver, then logind.
    FakePowerServices services(bus_.address(), true, true);
    ASSERT_TRUE(services.registered());
    DBusPowerInhibitor inhibitor(options());

    const auto first = inhibitor.inhibit(kApplication, kReason);
    const auto second = inhibitor.inhibit(kApplication, kReason);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    // The same application and reason asked twice still give two separate handles, so releasing
    // one leaves the other in force.
    EXPECT_NE(*first, *second);
    const auto calls = services.screenSaver().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "Inhibit");
    EXPECT_EQ(calls[0].arguments, (QStringList{kApplication, kReason}));
    EXPECT_EQ(services.screenSaver().activeCookies().size(), 2u);
    EXPECT_TRUE(services.logind().calls().empty()); // the screen saver was enough

    EXPECT_TRUE(inhibitor.release(*first));
    EXPECT_EQ(services.screenSaver().activeCookies().size(), 1u);
    EXPECT_FALSE(inhibitor.release(*first)); // already given back: nothing is sent
    // Two Inhibit calls and one release make three. The repeated release failed without reaching
    // the service, or this would be four.
    EXPECT_EQ(services.screenSaver().calls().size(), 3u);
    EXPECT_TRUE(inhibitor.release(*second));
    EXPECT_TRUE(services.screenSaver().activeCookies().empty());
}

TEST_F(DBusPowerInhibitorTest, FallsBackToLogindIdleInhibitor)
{
    for (const bool screenSaverRefuses : {false, true}) {
        // Without a screen saver on the bus, or with one that refuses.
        FakePowerServices services(bus_.address(), screenSaverRefuses, true);
        ASSERT_TRUE(services.registered());
        // Matters only in the second pass; in the first there is no screen saver on the bus to
        // refuse anything.
        services.screenSaver().setRefusing(true);
        DBusPowerInhibitor inhibitor(options());

        const auto handle = inhibitor.inhibit(kApplication, kReason);
        ASSERT_TRUE(handle.has_value()) << screenSaverRefuses;
        const auto calls = services.logind().calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arguments,
                  (QStringList{QStringLiteral("idle"), kApplication, kReason, QStringLiteral("block")}));
        // The bus's own copies of the descriptor go away on their own time; ours stays open.
        EXPECT_FALSE(testsupport::processEventsUntil([&] { return services.logind().activeInhibitions() == 0; }, 300));

        EXPECT_TRUE(inhibitor.release(*handle));
        // logind has no release call. The inhibition ends when the descriptor is closed, which the
        // service notices a little later, hence the wait instead of a direct check.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return services.logind().activeInhibitions() == 0; }));
    }
}

TEST_F(DBusPowerInhibitorTest, DestroyingTheInhibitorGivesEverythingBack)
{
    FakePowerServices services(bus_.address(), true, true);
    // The inner block ends the inhibitor while the fake service is still there to receive the
    // release. The handle is dropped, so the destructor alone has to give the cookie back.
    ASSERT_TRUE(services.registered());
    {
        DBusPowerInhibitor inhibitor(options());
        ASSERT_TRUE(inhibitor.inhibit(kApplication, kReason).has_value());
        EXPECT_EQ(services.screenSaver().activeCookies().size(), 1u);
    }
    EXPECT_TRUE(services.screenSaver().activeCookies().empty());
}

TEST_F(DBusPowerInhibitorTest, ABusThatRestartedIsUsedAgain)
{
    // Lives across both buses and is given the address only once, so the restarted bus has to come
    // back at the same address.
    DBusPowerInhibitor inhibitor(options());
    {
        FakePowerServices services(bus_.address(), true, false);
        ASSERT_TRUE(services.registered());
        ASSERT_TRUE(inhibitor.inhibit(kApplication, kReason).has_value());
    }
    bus_.stop();
    QString error;
    ASSERT_TRUE(bus_.start(&error)) << error.toStdString();
    FakePowerServices services(bus_.address(), true, false);
    ASSERT_TRUE(services.registered());

    // The first call may still find the old connection open until it notices the bus is gone.
    std::optional<DBusPowerInhibitor::Handle> handle;
    // Tries again until one call succeeds. The single active cookie checked afterwards shows that
    // failed tries left none behind on the new service.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        handle = inhibitor.inhibit(kApplication, kReason);
        return handle.has_value();
    }));
    EXPECT_EQ(services.screenSaver().activeCookies().size(), 1u);
    EXPECT_TRUE(inhibitor.release(*handle));
    EXPECT_TRUE(services.screenSaver().activeCookies().empty());
}

// A slow service is waited for up to the reply limit; one that hangs is given up on after it.
TEST_F(DBusPowerInhibitorTest, ALateAnswerIsTakenAndAHangingServiceGivenUpOn)
{
    FakePowerServices services(bus_.address(), true, true);
    ASSERT_TRUE(services.registered());
    DBusPowerInhibitor::Options patient = options();
    patient.replyTimeoutMs = 5000;
    DBusPowerInhibitor inhibitor(patient);

    // 200 ms is far below the 5000 ms limit, so this answer is late but still counts.
    services.setReplyDelayMs(200);
    const auto late = inhibitor.inhibit(kApplication, kReason);
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(services.screenSaver().activeCookies().size(), 1u);
    EXPECT_TRUE(inhibitor.release(*late));
    EXPECT_TRUE(services.screenSaver().activeCookies().empty());

    services.setReplyDelayMs(testsupport::FakeReplyDelay::kNever);
    DBusPowerInhibitor::Options hurried = options();
    hurried.replyTimeoutMs = 300;
    DBusPowerInhibitor impatient(hurried);
    EXPECT_FALSE(impatient.inhibit(kApplication, kReason).has_value());
    // Both were asked; neither answered.
    EXPECT_EQ(services.screenSaver().calls().size(), 3u);
    EXPECT_EQ(services.logind().calls().size(), 1u);
}

TEST_F(DBusPowerInhibitorTest, NobodyAnsweringIsLoggedNotFatal)
{
    std::mutex mutex;
    QStringList lines;
    // The sink captures the mutex and the list by reference, so it must be removed before this
    // test returns. Only non-fatal checks stand in between: a failing ASSERT would return early
    // and leave it installed.
    platform::setPlatformLogSink([&](platform::PlatformLogLevel, const char*, int, const QString& message) {
        std::lock_guard lock(mutex);
        lines.append(message);
    });
    {
        // A bus without either service.
        DBusPowerInhibitor onEmptyBus(options());
        EXPECT_FALSE(onEmptyBus.inhibit(kApplication, kReason).has_value());

        // No bus at all.
        QTemporaryDir dir;
        DBusPowerInhibitor::Options nowhere;
        // Socket paths inside a fresh temporary folder, where nothing listens, so connecting
        // fails.
        nowhere.sessionBusAddress = QStringLiteral("unix:path=") + dir.path() + QStringLiteral("/no-session-bus");
        nowhere.systemBusAddress = QStringLiteral("unix:path=") + dir.path() + QStringLiteral("/no-system-bus");
        DBusPowerInhibitor withoutBus(nowhere);
        EXPECT_FALSE(withoutBus.inhibit(kApplication, kReason).has_value());
        // A handle that was never given out is refused.
        EXPECT_FALSE(withoutBus.release(1));
    }
    platform::setPlatformLogSink(nullptr);
    // One line for each of the two failed inhibit calls; the refused release does not add another.
    EXPECT_EQ(lines.filter(QStringLiteral("no screen saver or logind answered")).size(), 2);
}

} // namespace
