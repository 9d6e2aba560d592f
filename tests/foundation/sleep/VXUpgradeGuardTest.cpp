#include "foundation/sleep/VXUpgradeGuard.h"

#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/power/DBusPowerInhibitor.h"

#include "support/EventLoop.h"
#include "support/LogOfRun.h"
#include "support/dbus/DBusDaemon.h"
#include "support/dbus/FakePowerServices.h"
#include "support/power/CountingInhibitor.h"

#include <gtest/gtest.h>

#include <vector>

using platform::DBusPowerInhibitor;
using platform::PowerInhibitor;
using testsupport::DBusDaemon;
using testsupport::FakePowerServices;
using EndRequest = VXUpgradeGuard::EndRequest;

namespace {

// Lets the power queue's calls and their answers on the main queue run to their end.
void drain()
{
    for (int round = 0; round < 2; ++round) {
        VXOSSleepController::powerQueue()->sync([] {});
        testsupport::processPendingEvents();
    }
}

// A stand-in logind on a private bus, which stands in for the system bus.
class VXUpgradeGuardOnTheBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DBusDaemon::available()) {
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/bootstrap installs it)";
        }
        QString error;
        ASSERT_TRUE(bus_.start(&error)) << error.toStdString();
        services_ = std::make_unique<FakePowerServices>(bus_.address(), false, true);
        ASSERT_TRUE(services_->registered());
        DBusPowerInhibitor::Options options;
        options.sessionBusAddress = bus_.address();
        options.systemBusAddress = bus_.address();
        options.replyTimeoutMs = 20000;
        PowerInhibitor::setInstance(std::make_shared<DBusPowerInhibitor>(options));
        VXUpgradeGuard::shared().setListener([this](EndRequest request) { told_.push_back(request); });
    }

    void TearDown() override
    {
        VXUpgradeGuard::shared().setListener({});
        drain();
        PowerInhibitor::setInstance(nullptr);
        services_.reset();
    }

    std::vector<testsupport::FakeServiceCall> logindCalls() { return services_->logind().calls(); }
    bool inhibitionsCome(int count)
    {
        return testsupport::processEventsUntil([&] {
            drain();
            return services_->logind().activeInhibitions() == count;
        });
    }

    DBusDaemon bus_;
    std::unique_ptr<FakePowerServices> services_;
    std::vector<EndRequest> told_;
};

TEST_F(VXUpgradeGuardOnTheBus, HoldsOffSuspendShutdownAndTheLidWhileAnUpgradeWrites)
{
    auto& guard = VXUpgradeGuard::shared();
    {
        VXUpgradeGuard::Hold camera = guard.hold(QStringLiteral("camera"));
        VXUpgradeGuard::Hold headset = guard.hold(QStringLiteral("headset"));
        EXPECT_TRUE(guard.upgrading());
        ASSERT_TRUE(inhibitionsCome(1));
        ASSERT_EQ(logindCalls().size(), 1u) << "one inhibition for every upgrade of now";
        EXPECT_EQ(logindCalls()[0].arguments,
                  (QStringList{QStringLiteral("sleep:shutdown:handle-lid-switch"), QStringLiteral("Kestrova"),
                               QString::fromLatin1(VXUpgradeGuard::kReason), QStringLiteral("block")}));
        EXPECT_EQ(guard.sessionEndInhibition(), PowerInhibitor::Mode::Block);
        camera.release();
        drain();
        EXPECT_EQ(services_->logind().activeInhibitions(), 1) << "the headset still writes";
    }
    EXPECT_FALSE(guard.upgrading());
    ASSERT_TRUE(inhibitionsCome(0));
    EXPECT_EQ(guard.sessionEndInhibition(), std::nullopt);

    // The next upgrade takes a fresh one.
    VXUpgradeGuard::Hold again = guard.hold(QStringLiteral("camera"));
    ASSERT_TRUE(inhibitionsCome(1));
    EXPECT_EQ(logindCalls().size(), 2u);
}

// A system whose policy lets the user delay a shutdown but not refuse it: the delay is taken, and
// the announcements of what comes make the window say why, while an upgrade writes and only then.
TEST_F(VXUpgradeGuardOnTheBus, WhereABlockIsRefusedTheEndIsDelayedAndItsAnnouncementTold)
{
    services_->logind().setRefusingBlock(true);
    auto& guard = VXUpgradeGuard::shared();
    {
        VXUpgradeGuard::Hold camera = guard.hold(QStringLiteral("camera"));
        ASSERT_TRUE(inhibitionsCome(1));
        const auto calls = logindCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].arguments.value(3), QStringLiteral("block"));
        EXPECT_EQ(calls[1].arguments.value(0), QStringLiteral("sleep:shutdown")) << "logind delays no lid switch";
        EXPECT_EQ(calls[1].arguments.value(3), QStringLiteral("delay"));
        EXPECT_EQ(guard.sessionEndInhibition(), PowerInhibitor::Mode::Delay);

        ASSERT_TRUE(services_->announce(QStringLiteral("PrepareForShutdown"), true));
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return told_.size() == 1; }));
        ASSERT_TRUE(services_->announce(QStringLiteral("PrepareForSleep"), false)); // the wake-up after one
        ASSERT_TRUE(services_->announce(QStringLiteral("PrepareForSleep"), true));
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return told_.size() == 2; }));
        EXPECT_EQ(told_, (std::vector<EndRequest>{EndRequest::Shutdown, EndRequest::Sleep}));
    }
    ASSERT_TRUE(inhibitionsCome(0));
    ASSERT_TRUE(services_->announce(QStringLiteral("PrepareForShutdown"), true));
    EXPECT_FALSE(testsupport::processEventsUntil([&] { return told_.size() > 2; }, 300)) << "no upgrade, no word";
}

// A logind that hangs holds up nobody: the upgrade begins and the window goes on handling events;
// the inhibition it grants late is taken, and given back when the upgrade has ended meanwhile.
TEST_F(VXUpgradeGuardOnTheBus, ALogindThatHangsDoesNotHoldTheMainThread)
{
    services_->setReplyDelayMs(testsupport::FakeReplyDelay::kNever);
    auto& guard = VXUpgradeGuard::shared();
    std::optional<VXUpgradeGuard::Hold> camera(guard.hold(QStringLiteral("camera")));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return services_->logind().heldAnswers() == 1; }));
    bool handled = false;
    platform::DispatchQueue::main().async([&] { handled = true; });
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return handled; }));
    EXPECT_EQ(services_->logind().heldAnswers(), 1) << "logind has still not answered";

    camera.reset();
    services_->setReplyDelayMs(0);
    services_->answerHeld();
    ASSERT_TRUE(inhibitionsCome(0));
    EXPECT_EQ(guard.sessionEndInhibition(), std::nullopt);
}

// The program's end, the session's and the system's, against upgrades held by hand.
class VXUpgradeGuardEnds : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::setInstance(clock_);
        PowerInhibitor::setInstance(inhibitor_);
        VXUpgradeGuard::shared().setListener([this](EndRequest request) { told_.push_back(request); });
    }
    void TearDown() override
    {
        VXUpgradeGuard::shared().setListener({});
        drain();
        PowerInhibitor::setInstance(nullptr);
    }

    std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<testsupport::CountingInhibitor> inhibitor_ = std::make_shared<testsupport::CountingInhibitor>();
    std::vector<EndRequest> told_;
};

TEST_F(VXUpgradeGuardEnds, AnEndWaitsForTheUpgradeAndNoLongerThanTheGrace)
{
    auto& guard = VXUpgradeGuard::shared();
    int ends = 0;
    EXPECT_FALSE(guard.endWhenSafe(EndRequest::Signal, [&] { ++ends; }));
    EXPECT_EQ(ends, 1) << "nothing writes: the end comes at once";
    EXPECT_TRUE(told_.empty());

    std::optional<VXUpgradeGuard::Hold> camera(guard.hold(QStringLiteral("camera")));
    EXPECT_EQ(inhibitor_->sessionEndHeld(), 1);
    EXPECT_TRUE(guard.endWhenSafe(EndRequest::Signal, [&] { ++ends; }));
    EXPECT_TRUE(guard.endWhenSafe(EndRequest::Signal, [&] { ++ends; })); // a second signal joins the first
    clock_->advanceMs(VXUpgradeGuard::kEndGraceMs - 1);
    drain();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(told_, (std::vector<EndRequest>{EndRequest::Signal, EndRequest::Signal}));
    camera.reset();
    drain();
    EXPECT_EQ(ends, 3) << "the upgrade has ended: the program ends";
    EXPECT_EQ(inhibitor_->sessionEndHeld(), 0);
    clock_->advanceMs(1);
    drain();
    EXPECT_EQ(ends, 3) << "the grace of an end that came needs nothing more";

    // An upgrade that never ends holds the end for the grace, no longer.
    testsupport::LogOfRun log;
    VXUpgradeGuard::Hold stuck = guard.hold(QStringLiteral("headset"));
    EXPECT_TRUE(guard.endWhenSafe(EndRequest::Signal, [&] { ++ends; }));
    clock_->advanceMs(VXUpgradeGuard::kEndGraceMs - 1);
    drain();
    EXPECT_EQ(ends, 3);
    clock_->advanceMs(1);
    drain();
    EXPECT_EQ(ends, 4);
    EXPECT_EQ(log.levelsOf(QStringLiteral("has not ended within 90 s: the program ends all the same")),
              QStringList{QStringLiteral("ERROR")});
}

// An upgrade in a step that may stop without harm is stopped for the end at once; one that gets
// there later is stopped then; one whose step may not stop is left to finish it.
TEST_F(VXUpgradeGuardEnds, AnUpgradeIsStoppedForTheEndWhereItMayStop)
{
    auto& guard = VXUpgradeGuard::shared();
    int cameraStops = 0;
    int headsetStops = 0;
    std::optional<VXUpgradeGuard::Hold> camera(guard.hold(QStringLiteral("camera"), [&] { ++cameraStops; }));
    std::optional<VXUpgradeGuard::Hold> headset(guard.hold(QStringLiteral("headset"), [&] { ++headsetStops; }));
    camera->setInterruptible(true);
    drain();
    EXPECT_EQ(cameraStops, 0) << "nothing asks to end yet";

    int ends = 0;
    EXPECT_TRUE(guard.endWhenSafe(EndRequest::Signal, [&] { ++ends; }));
    drain();
    EXPECT_EQ(cameraStops, 1);
    EXPECT_EQ(headsetStops, 0);
    camera.reset(); // its run ended as cancelled

    headset->setInterruptible(true); // its next step may stop
    drain();
    EXPECT_EQ(headsetStops, 1);
    headset->setInterruptible(false);
    headset->setInterruptible(true);
    drain();
    EXPECT_EQ(headsetStops, 2) << "asked again in every step that may stop, until the run ends";
    EXPECT_EQ(ends, 0);
    headset.reset();
    drain();
    EXPECT_EQ(ends, 1);
}

TEST_F(VXUpgradeGuardEnds, ALogOutIsRefusedWhileAnUpgradeWrites)
{
    auto& guard = VXUpgradeGuard::shared();
    EXPECT_TRUE(guard.sessionMayEnd(true));
    {
        VXUpgradeGuard::Hold camera = guard.hold(QStringLiteral("camera"));
        EXPECT_FALSE(guard.sessionMayEnd(true));
        EXPECT_FALSE(guard.sessionMayEnd(false)); // a session that lets nobody refuse: told all the same
        EXPECT_EQ(told_, (std::vector<EndRequest>{EndRequest::Logout, EndRequest::Logout}));
    }
    EXPECT_TRUE(guard.sessionMayEnd(true));
    EXPECT_EQ(told_.size(), 2u);
}

} // namespace
