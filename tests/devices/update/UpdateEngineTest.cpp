#include "devices/update/EngineFixture.h"

#include "devices/core/VXHIDDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "foundation/sleep/VXUpgradeGuard.h"
#include "platform/core/AppContext.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

using firmware::FlashSession;
using firmware::Outcome;
using firmware::Phase;
using firmware::Step;
using firmware::StepResult;

namespace {

using Fixture = firmwaretest::EngineFixture;
using firmwaretest::RunLog;

class UpdateEngineTest : public Fixture {
protected:
    // Waits until the worker has scheduled `count` clock callbacks (its wake-ups and watchdogs):
    // only then does advancing the clock mean anything to it.
    void waitForScheduled(std::size_t count = 1)
    {
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return clock->pendingCallbacks() >= count; }));
    }

    static Step step(Phase phase, QString name, std::function<StepResult(FlashSession&)> run = {})
    {
        Step made;
        made.phase = phase;
        made.name = std::move(name);
        made.run = std::move(run);
        return made;
    }

    static firmware::Flasher flasherOf(std::vector<Step> steps = {})
    {
        firmware::Flasher flasher;
        flasher.name = QStringLiteral("test");
        flasher.steps = std::move(steps);
        return flasher;
    }

    // A step waiting for a report starting with `first`, without a time-out of its own.
    static std::function<StepResult(FlashSession&)> awaitReport(char first, std::int64_t timeoutMs = 0)
    {
        return [first, timeoutMs](FlashSession& session) {
            QByteArray report;
            return session.waitForReport([first](const QByteArray& r) { return r.startsWith(first); }, timeoutMs,
                                         &report);
        };
    }
};

TEST_F(UpdateEngineTest, RunsThePhasesInOrderAndTellsProgressAndOneEndOnTheMainThread)
{
    auto device = makeDevice(0x01100000, QStringLiteral("SN1"));
    std::vector<QString> ran;
    std::atomic_bool workerThread{true};
    std::atomic_int heldDuringRun{-1};
    auto record = [&](const char* name) {
        return [&, name](FlashSession&) {
            if (QThread::currentThread() == qApp->thread()) workerThread = false;
            ran.emplace_back(QString::fromLatin1(name));
            return StepResult::done();
        };
    };
    firmware::Flasher flasher = flasherOf();
    flasher.steps = {
        step(Phase::Check, "file", record("check")),
        step(Phase::Prepare, "begin", record("prepare")),
        step(Phase::Write, "stream",
             [&](FlashSession& session) {
                 heldDuringRun = inhibitor->held(); // on the worker: what the start asked for is granted by now
                 // Repeated values are told once; values beyond the range are clamped.
                 for (int percent : {0, 10, 10, 50, 100, 120}) session.progress(percent);
                 ran.emplace_back(QStringLiteral("write"));
                 return StepResult::done();
             }),
        step(Phase::Reload, "version", record("reload")),
        step(Phase::Cleanup, "close", record("cleanup")),
    };
    std::vector<int> announced;
    flasher.announceProgress = [&](int percent) { announced.push_back(percent); };
    RunLog log;
    std::vector<bool> onMainThread;
    auto listener = log.listener();
    auto progress = listener.progress;
    listener.progress = [&, progress](int percent) {
        onMainThread.push_back(QThread::currentThread() == qApp->thread());
        progress(percent);
    };

    firmware::UpdateRun run = engine->start(flasher, device, listener);
    EXPECT_TRUE(VXOSSleepController::manager().isSleepDisabled());
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(heldDuringRun, 1);
    testsupport::processPendingEvents();

    EXPECT_EQ(ran, (std::vector<QString>{"check", "prepare", "write", "reload", "cleanup"}));
    EXPECT_TRUE(workerThread);
    EXPECT_EQ(log.phases,
              (std::vector<Phase>{Phase::Check, Phase::Prepare, Phase::Write, Phase::Reload, Phase::Cleanup}));
    EXPECT_EQ(log.progress, (std::vector<int>{0, 10, 50, 100}));
    EXPECT_EQ(announced, log.progress);
    EXPECT_EQ(onMainThread, std::vector<bool>(4, true));
    ASSERT_EQ(log.results.size(), 1u);
    EXPECT_TRUE(log.results[0].succeeded());
    EXPECT_EQ(log.results[0].device, device);
    EXPECT_EQ(log.results[0].version, QString()); // its Reload step read none
    EXPECT_FALSE(run.running());
    EXPECT_EQ(inhibitor->held(), 0); // the keep-awake is held for exactly the run
    EXPECT_EQ(watch.watchers(), 0u);
}

TEST_F(UpdateEngineTest, AFailedStepSkipsTheRestButNotTheCleanupAndSaysWhereItFailed)
{
    auto device = makeDevice(0x01100000, QStringLiteral("SN1"));
    std::vector<QString> ran;
    firmware::Flasher flasher = flasherOf();
    flasher.steps = {
        step(Phase::Prepare, "begin",
             [&](FlashSession&) {
                 ran.emplace_back("prepare");
                 return StepResult::done();
             }),
        step(Phase::Write, "stream",
             [&](FlashSession&) {
                 ran.emplace_back("write");
                 return StepResult::failed(QStringLiteral("block 3 of 9: not written"));
             }),
        step(Phase::Reload, "version",
             [&](FlashSession&) {
                 ran.emplace_back("reload");
                 return StepResult::done();
             }),
        step(Phase::Cleanup, "close",
             [&](FlashSession&) {
                 ran.emplace_back("cleanup");
                 return StepResult::done();
             }),
    };
    RunLog log;
    firmware::UpdateRun run = engine->start(flasher, device, log.listener());
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(ran, (std::vector<QString>{"prepare", "write", "cleanup"}));
    ASSERT_EQ(log.results.size(), 1u);
    EXPECT_EQ(log.results[0].outcome, Outcome::Failed);
    EXPECT_EQ(log.results[0].phase, Phase::Write);
    EXPECT_EQ(log.results[0].message, QStringLiteral("write (stream): block 3 of 9: not written"));
    EXPECT_EQ(inhibitor->held(), 0);
}

TEST_F(UpdateEngineTest, SilenceEndsAStepAndActivityKeepsItGoing)
{
    struct Case {
        const char* name;
        std::int64_t idleTimeoutMs;
        std::function<StepResult(FlashSession&)> run;
        std::int64_t advanceMs;
        const char* message; // empty: succeeds
    };
    const Case cases[] = {
        {"reply wait", 0, awaitReport('x', 2000), 2000, "write (step): no reply within 2000 ms"},
        {"idle watch", 500, awaitReport('x'), 500, "write (step): no activity within 500 ms"},
        {"busy step", 500,
         [](FlashSession& session) {
             // Twenty pauses of 400 ms, each followed by progress: 8 s, never 500 ms idle.
             for (int i = 0; i < 20; ++i) {
                 if (StepResult paused = session.pause(400); !paused.ok()) return paused;
                 session.activity();
             }
             return StepResult::done();
         },
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmware::Flasher flasher = flasherOf();
        Step silent = step(Phase::Write, "step", c.run);
        silent.idleTimeoutMs = c.idleTimeoutMs;
        flasher.steps = {silent};
        RunLog log;
        firmware::UpdateRun run = engine->start(flasher, makeDevice(0x01100000, "SN1"), log.listener());
        if (c.advanceMs > 0) {
            waitForScheduled();
            advance(c.advanceMs - 10);
            testsupport::processPendingEvents();
            EXPECT_TRUE(log.results.empty()); // not a millisecond early
            advance(10);
        }
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
        EXPECT_EQ(log.results[0].succeeded(), std::string(c.message).empty());
    }
}

TEST_F(UpdateEngineTest, AResendTimerRepeatsTheRequestUntilTheReplyComes)
{
    auto device = makeDevice(0x01100000, "SN1");
    std::atomic_int sent{0};
    QByteArray reply;
    firmware::Flasher flasher = flasherOf();
    flasher.steps = {step(Phase::Prepare, "handshake", [&](FlashSession& session) {
        return session.waitForReport([](const QByteArray& r) { return r.startsWith('k'); }, 1000, &reply, 100,
                                     [&] {
                                         ++sent;
                                         return true;
                                     });
    })};
    RunLog log;
    firmware::UpdateRun run = engine->start(flasher, device, log.listener());
    for (int resent = 1; resent <= 3; ++resent) {
        waitForScheduled(2); // the time-out and the next resend
        clock->advanceMs(100);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return sent.load() == resent; }));
    }
    device->receiveData(QByteArray("garbage")); // not what the wait asks for: dropped
    device->receiveData(QByteArray("kay"));
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(log.results[0].succeeded());
    EXPECT_EQ(reply, QByteArray("kay"));
    EXPECT_EQ(sent.load(), 3);
}

TEST_F(UpdateEngineTest, CancelStopsOnlyACancellableStepAndTheCleanupStillRuns)
{
    for (bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable);
        auto device = makeDevice(0x01100000, "SN1");
        std::atomic_bool cleaned{false};
        firmware::Flasher flasher = flasherOf();
        Step write = step(Phase::Write, "stream", awaitReport('d'));
        write.cancellable = cancellable;
        flasher.steps = {write, step(Phase::Cleanup, "close", [&](FlashSession&) {
                             cleaned = true;
                             return StepResult::done();
                         })};
        RunLog log;
        firmware::UpdateRun run = engine->start(flasher, device, log.listener());
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
        EXPECT_EQ(run.cancel(), cancellable);
        if (!cancellable) device->receiveData(QByteArray("done"));
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_EQ(log.results[0].outcome, cancellable ? Outcome::Cancelled : Outcome::Succeeded);
        EXPECT_TRUE(cleaned);
        EXPECT_FALSE(run.cancel()); // nothing left to cancel
    }
}

// From its first step past the file check to its end, a run holds off the system's suspend and
// shutdown and the program's end: an end asked for meanwhile waits while a step may not stop,
// stops the run in the first step that may, and comes once the run has ended.
TEST_F(UpdateEngineTest, AnEndOfTheProgramWaitsForTheWriteAndStopsTheRunWhereItMayStop)
{
    auto device = makeDevice(0x01100000, "SN1");
    std::atomic_bool cleaned{false};
    Step status = step(Phase::Write, "status", awaitReport('s'));
    status.cancellable = true;
    firmware::Flasher flasher =
        flasherOf({step(Phase::Check, "file", awaitReport('c')), step(Phase::Write, "commit", awaitReport('w')), status,
                   step(Phase::Cleanup, "close", [&](FlashSession&) {
                       cleaned = true;
                       return StepResult::done();
                   })});
    auto& guard = VXUpgradeGuard::shared();
    RunLog log;
    firmware::UpdateRun run = engine->start(flasher, device, log.listener());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
    EXPECT_FALSE(guard.upgrading()) << "checking a file cuts nothing short";
    EXPECT_EQ(inhibitor->sessionEndHeld(), 0);

    device->receiveData(QByteArray("c"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return log.phases.size() == 2 && guard.upgrading(); }));
    EXPECT_EQ(inhibitor->sessionEndHeld(), 1);
    int ends = 0;
    EXPECT_TRUE(guard.endWhenSafe(VXUpgradeGuard::EndRequest::Signal, [&] { ++ends; }));
    testsupport::processPendingEvents();
    EXPECT_TRUE(run.running()) << "the commit may not be cut short";
    EXPECT_EQ(ends, 0);

    device->receiveData(QByteArray("w")); // the status step may stop: the run stops there
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(log.results[0].outcome, Outcome::Cancelled);
    EXPECT_EQ(log.results[0].step, QStringLiteral("status"));
    EXPECT_TRUE(cleaned);
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return ends == 1; }));
    EXPECT_FALSE(guard.upgrading());
    EXPECT_EQ(inhibitor->sessionEndHeld(), 0);
}

TEST_F(UpdateEngineTest, ARemovalNoStepExpectsFailsTheRun)
{
    auto device = makeDevice(0x01100000, "SN1");
    firmware::Flasher flasher = flasherOf({step(Phase::Write, "stream", awaitReport('d'))});
    RunLog log;
    firmware::UpdateRun run = engine->start(flasher, device, log.listener());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
    watch.remove(makeDevice(0x01200000, "SN2")); // another device: nothing to us
    watch.remove(device);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(log.results[0].message, QStringLiteral("write (stream): the device was removed"));
}

// A device that may leave during two steps in a row (a speakerphone the user switches into its burn
// mode at a moment of their choosing) may also leave before the first of them begins and between
// them. (Where the removal lands is up to the worker; wherever it does, it is expected.)
TEST_F(UpdateEngineTest, ARemovalAroundStepsThatLetTheDeviceLeaveIsExpected)
{
    for (const bool atTheStart : {true, false}) {
        SCOPED_TRACE(atTheStart ? "right after the start" : "as the first step ends");
        auto device = makeDevice(0x01100000, "SN1");
        std::atomic_bool release{false};
        std::atomic_bool removed{false};
        // (The pauses pass at once on the fixture's clock.)
        Step check = step(Phase::Check, "images", [&](FlashSession& session) {
            while (!release.load())
                if (StepResult paused = session.pause(1); !paused.ok()) return paused;
            return StepResult::done();
        });
        check.deviceMayLeave = true;
        Step burn = step(Phase::Write, "burn", [&](FlashSession& session) {
            while (!removed.load())
                if (StepResult paused = session.pause(1); !paused.ok()) return paused;
            return StepResult::done();
        });
        burn.deviceMayLeave = true;
        RunLog log;
        firmware::UpdateRun run = engine->start(flasherOf({check, burn}), device, log.listener());
        if (!atTheStart) ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
        release = true;
        watch.remove(device);
        removed = true;
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    }
}

TEST_F(UpdateEngineTest, OnlyTheSameDeviceIsAcceptedBack)
{
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<VXHIDDevice>> arrivals;
        bool familyIdentity;
        const char* failure; // empty: the last arrival is taken back
    };
    auto at = [](std::uint32_t location, const char* serial, std::uint16_t product = 0x0049) {
        return makeDevice(location, QString::fromLatin1(serial), product);
    };
    const char* gone = "attach (back): the device did not come back within 10000 ms";
    const Case cases[] = {
        {"same location and serial", {at(0x01100000, "SN1")}, false, ""},
        {"same location, no serial in boot mode", {at(0x01100000, "")}, false, ""},
        // Taken once the device's own port has stayed empty for the grace (many units share a serial).
        {"another location, same serial", {at(0x01300000, "SN1")}, false, ""},
        {"same location, another serial", {at(0x01100000, "SN2")}, false, "attach (back): another device came back"},
        // A device of the model plugged in elsewhere meanwhile is no reason to give up: the wait
        // goes on for the flashed one.
        {"another location, another serial", {at(0x01300000, "SN2")}, false, gone},
        {"another location, no serial", {at(0x01300000, "")}, false, gone},
        {"a stranger elsewhere, then ours", {at(0x01300000, "SN2"), at(0x01100000, "SN1")}, false, ""},
        {"another product first, then ours", {at(0x01300000, "X", 0x0100), at(0x01100000, "SN1")}, false, ""},
        {"another location, same family identity", {at(0x01300000, "")}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = at(0x01100000, "SN1");
        VXUSBDevicePtr reloadedFrom;
        firmware::Flasher flasher = flasherOf();
        Step back = step(Phase::Attach, "back", [](FlashSession& session) { return session.waitForDevice(10000); });
        back.deviceMayLeave = true; // the reset after the last packet
        flasher.steps = {
            back,
            step(Phase::Reload, "version",
                 [&](FlashSession& session) {
                     reloadedFrom = session.device();
                     session.reportVersion(QStringLiteral("1.2.3"));
                     return StepResult::done();
                 }),
        };
        if (c.familyIdentity) {
            // The family names its devices by what it reads back; here every one of them says "uuid-1".
            flasher.sameDevice.identityOf = [](FlashSession&, const VXUSBDevicePtr&) {
                return QStringLiteral("uuid-1");
            };
        }
        RunLog log;
        firmware::UpdateRun run = engine->start(flasher, original, log.listener());
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
        waitForScheduled(); // the wait's time-out
        watch.remove(original);
        for (const auto& arrival : c.arrivals) watch.arrive(arrival);
        const std::string failure = c.failure;
        if (failure.find("did not come back") != std::string::npos) advance(10000, 1000);
        if (failure.empty() && c.arrivals.back()->locationID() != original->locationID() && !c.familyIdentity)
            advance(firmware::FlashSession::kOtherPortGraceMs / 2, 1000);
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_EQ(log.results[0].succeeded(), failure.empty()) << log.results[0].message.toStdString();
        if (failure.empty()) {
            EXPECT_EQ(reloadedFrom, c.arrivals.back());
            // The result names the device that came back and what it reported after the upgrade.
            EXPECT_EQ(log.results[0].device, c.arrivals.back());
            EXPECT_EQ(log.results[0].version, QStringLiteral("1.2.3"));
        } else {
            EXPECT_TRUE(log.results[0].message.startsWith(QString::fromLatin1(c.failure)))
                << log.results[0].message.toStdString();
            EXPECT_EQ(log.results[0].device, original);
            EXPECT_EQ(log.results[0].version, QString());
        }
    }
}

// Two units of a model with one constant serial number: while the flashed one restarts, the other
// re-enumerates at its own port. The flashed one is taken back at its port; the other only when the
// flashed one's port stays empty for the grace and it is the one unit of the model that arrived
// elsewhere.
TEST_F(UpdateEngineTest, AnotherUnitWithTheSameSerialIsTakenOnlyWhenTheDevicesPortStaysEmpty)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> arrivals; // locations, in order, every unit with the serial "SN1"
        std::int64_t beforeLast;             // time passing before the last arrival
        int taken;                           // which arrival is taken back; -1: none
    };
    constexpr std::int64_t kGrace = firmware::FlashSession::kOtherPortGraceMs;
    const Case cases[] = {
        {"the other re-enumerates, then ours comes back", {0x01300000, 0x01100000}, 0, 1},
        {"the other re-enumerates, ours comes back late in the grace", {0x01300000, 0x01100000}, kGrace - 1000, 1},
        {"ours stays away: the one unit elsewhere is taken", {0x01300000}, 0, 0},
        {"ours stays away, two units elsewhere: none is taken", {0x01300000, 0x01400000}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = makeDevice(0x01100000, "SN1");
        std::vector<std::shared_ptr<VXHIDDevice>> arrivals;
        for (std::uint32_t location : c.arrivals) arrivals.push_back(makeDevice(location, "SN1"));
        VXUSBDevicePtr reloadedFrom;
        Step back = step(Phase::Attach, "back", [](FlashSession& session) { return session.waitForDevice(30000); });
        back.deviceMayLeave = true;
        firmware::Flasher flasher = flasherOf({back, step(Phase::Reload, "version", [&](FlashSession& session) {
                                                   reloadedFrom = session.device();
                                                   return StepResult::done();
                                               })});
        RunLog log;
        firmware::UpdateRun run = engine->start(flasher, original, log.listener());
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
        waitForScheduled();
        watch.remove(original);
        for (std::size_t index = 0; index < arrivals.size(); ++index) {
            if (index + 1 == arrivals.size()) advance(c.beforeLast, 1000);
            watch.arrive(arrivals[index]);
            testsupport::processPendingEvents();
        }
        advance(30000, 1000);
        ASSERT_TRUE(waitForEnd(log));
        if (c.taken < 0) {
            EXPECT_FALSE(log.results[0].succeeded());
            EXPECT_TRUE(log.results[0].message.contains(QStringLiteral("did not come back")))
                << log.results[0].message.toStdString();
        } else {
            EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
            EXPECT_EQ(reloadedFrom, arrivals[static_cast<std::size_t>(c.taken)]);
        }
    }
}

// A device that appears only for a moment during its restart (a boot loader that enumerates
// briefly): its record, told to the run only after it has gone again, is not the device's return,
// and neither is a record whose interface is closed; the real return is taken.
TEST_F(UpdateEngineTest, ARecordThatHasGoneAgainIsNeverTakenBack)
{
    for (const bool removalHeard : {true, false}) {
        SCOPED_TRACE(removalHeard ? "its removal heard before its arrival" : "its interface closed");
        auto original = makeDevice(0x01100000, "SN1");
        auto brief = makeDevice(0x01100000, "SN1");
        auto real = makeDevice(0x01100000, "SN1");
        VXUSBDevicePtr reloadedFrom;
        Step back = step(Phase::Attach, "back", [](FlashSession& session) { return session.waitForDevice(10000); });
        back.deviceMayLeave = true;
        firmware::Flasher flasher = flasherOf({back, step(Phase::Reload, "version", [&](FlashSession& session) {
                                                   reloadedFrom = session.device();
                                                   return StepResult::done();
                                               })});
        RunLog log;
        firmware::UpdateRun run = engine->start(flasher, original, log.listener());
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
        waitForScheduled();
        watch.remove(original);
        if (removalHeard) {
            watch.remove(brief); // the device layer lets it go before the late word of its arrival
        } else {
            brief->deviceRemoved();
        }
        watch.arrive(brief);
        testsupport::processPendingEvents();
        EXPECT_TRUE(run.running());
        watch.arrive(real);
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
        EXPECT_EQ(reloadedFrom, real);
    }
}

TEST_F(UpdateEngineTest, TheWaitForTheDeviceEndsAtItsTimeOutUnlessItMayStay)
{
    struct Case {
        bool unplug;
        bool mayStay;
        const char* message;
    };
    const Case cases[] = {
        {true, false, "attach (back): the device did not come back within 5000 ms"},
        {true, true, "attach (back): the device did not come back within 5000 ms"},
        {false, false, "attach (back): the device did not restart within 5000 ms"},
        {false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto device = makeDevice(0x01100000, "SN1");
        firmware::Flasher flasher = flasherOf();
        Step back =
            step(Phase::Attach, "back", [&c](FlashSession& session) { return session.waitForDevice(5000, c.mayStay); });
        back.deviceMayLeave = true;
        flasher.steps = {back};
        RunLog log;
        firmware::UpdateRun run = engine->start(flasher, device, log.listener());
        waitForScheduled();
        if (c.unplug) watch.remove(device);
        advance(5000, 100);
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
    }
}

TEST_F(UpdateEngineTest, NothingReachesAListenerAfterTheEndOrAfterItsHandleWent)
{
    auto device = makeDevice(0x01100000, "SN1");
    firmware::Flasher flasher = flasherOf();
    Step wait = step(Phase::Write, "stream", [](FlashSession& session) {
        QByteArray report;
        StepResult result = session.waitForReport([](const QByteArray& r) { return r.startsWith('d'); }, 0, &report);
        session.progress(50); // queued to the main thread: must not outrun the handle going
        return result;
    });
    wait.idleTimeoutMs = 1000;
    flasher.steps = {wait};

    // The handle goes in a step that may not be cancelled: the run goes on, unheard.
    RunLog log;
    {
        firmware::UpdateRun run = engine->start(flasher, device, log.listener());
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
    }
    device->receiveData(QByteArray("done"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return engine->activeRuns() == 0; }));
    testsupport::processPendingEvents();
    EXPECT_TRUE(log.progress.empty());
    EXPECT_TRUE(log.results.empty());
    EXPECT_EQ(inhibitor->held(), 0);

    // A finished run ignores what comes late: replies, removals, its step's time-out.
    RunLog second;
    firmware::UpdateRun run = engine->start(flasher, device, second.listener());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !second.phases.empty(); }));
    device->receiveData(QByteArray("done"));
    ASSERT_TRUE(waitForEnd(second));
    device->receiveData(QByteArray("done"));
    watch.remove(device);
    advance(2000, 100);
    EXPECT_EQ(second.results.size(), 1u);
    EXPECT_TRUE(second.results[0].succeeded());
    EXPECT_EQ(second.progress, std::vector<int>{50});
}

TEST_F(UpdateEngineTest, ExternalToolsRunWithoutAShellAndTheirOutputKeepsThemAlive)
{
    const QString echo = QStandardPaths::findExecutable(QStringLiteral("echo"));
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    const QString fail = QStandardPaths::findExecutable(QStringLiteral("false"));
    ASSERT_FALSE(echo.isEmpty());
    struct Case {
        QString program;
        QStringList arguments;
        std::int64_t advanceMs;
        const char* message;
        QStringList lines;
    };
    const Case cases[] = {
        // Shell syntax in an argument stays text.
        {echo, {"$(touch x); 50%", "done"}, 0, "", {"$(touch x); 50% done"}},
        {fail, {}, 0, "write (burn): the tool ended with status 1", {}},
        {QStringLiteral("/nonexistent/burner"), {}, 0, "write (burn): the tool could not be started", {}},
        {sleep, {"30"}, 3000, "write (burn): the tool said nothing for 3000 ms", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QStringList lines;
        firmware::Flasher flasher = flasherOf();
        flasher.steps = {step(Phase::Write, "burn", [&](FlashSession& session) {
            return session.runTool(
                c.program, c.arguments, [&](const QString& line) { lines << line; }, 3000);
        })};
        RunLog log;
        firmware::UpdateRun run = engine->start(flasher, makeDevice(0x01100000, "SN1"), log.listener());
        if (c.advanceMs > 0) {
            waitForScheduled();
            advance(c.advanceMs, 100);
        }
        ASSERT_TRUE(waitForEnd(log));
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
        } else {
            EXPECT_TRUE(log.results[0].message.startsWith(QString::fromLatin1(c.message)))
                << log.results[0].message.toStdString();
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// A tool still running when its run is cancelled (the window closed) and the engine then goes at
// once: the engine does not wait for the tool's end, which only the main loop it blocks could tell.
TEST_F(UpdateEngineTest, TheEngineGoingRightAfterACancelDoesNotWaitForTheTool)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    Step burn = step(Phase::Write, "burn", [&](FlashSession& session) {
        return session.runToolPieces(sleep, {QStringLiteral("30")}, {}, 0);
    });
    burn.cancellable = true;
    RunLog log;
    firmware::UpdateRun run = engine->start(flasherOf({burn}), makeDevice(0x01100000, "SN1"), log.listener());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
    ASSERT_TRUE(run.cancel());
    engine.reset(); // returns
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(log.results[0].outcome, firmware::Outcome::Cancelled);
    EXPECT_EQ(inhibitor->held(), 0);
}

TEST_F(UpdateEngineTest, ARunWithoutADeviceFailsAtOnceAndTheEngineGoingStopsARun)
{
    RunLog none;
    firmware::Flasher flasher = flasherOf({step(Phase::Write, "stream", awaitReport('d'))});
    firmware::UpdateRun first = engine->start(flasher, nullptr, none.listener());
    ASSERT_TRUE(waitForEnd(none));
    EXPECT_EQ(none.results[0].message, QStringLiteral("write (stream): there is no device"));

    RunLog log;
    firmware::UpdateRun run = engine->start(flasher, makeDevice(0x01100000, "SN1"), log.listener());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
    engine.reset(); // returns: the waiting step ended
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(log.results[0].message, QStringLiteral("write (stream): the application is closing"));
    EXPECT_EQ(inhibitor->held(), 0);
}

// The engine keeps the watch it was given for as long as it or a run needs it: nobody else has to.
TEST_F(UpdateEngineTest, TheEngineSharesItsWatch)
{
    auto own = std::make_shared<firmwaretest::ScriptedDeviceWatch>();
    std::weak_ptr<firmwaretest::ScriptedDeviceWatch> weak = own;
    auto engineOfItsOwn =
        std::make_unique<firmware::UpdateEngine>(firmware::FlashAccess::of(platform::AppContext::current()),
                                                 std::move(own), firmware::UpdateEngine::createWorker(), clock);
    auto device = makeDevice(0x01100000, QStringLiteral("SN1"));
    Step back = step(Phase::Attach, "back", [](FlashSession& session) { return session.waitForDevice(10000); });
    back.deviceMayLeave = true;
    RunLog log;
    firmware::UpdateRun run = engineOfItsOwn->start(flasherOf({back}), device, log.listener());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !log.phases.empty(); }));
    ASSERT_FALSE(weak.expired());
    const auto returned = makeDevice(0x01100000, QStringLiteral("SN1"));
    weak.lock()->remove(device);
    weak.lock()->arrive(returned);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    EXPECT_EQ(log.results[0].device, returned);
    EXPECT_EQ(weak.lock()->watchers(), 0u);
    engineOfItsOwn.reset();
    EXPECT_TRUE(weak.expired());
}

// A listener that starts the next run from its end (an upgrade of two runs) replaces the handle of
// the run that is telling it: the run has let go of its listener before it tells its end.
TEST_F(UpdateEngineTest, AListenerMayStartTheNextRunFromItsEnd)
{
    auto device = makeDevice(0x01100000, QStringLiteral("SN1"));
    firmware::UpdateRun run;
    RunLog second;
    int firstEnds = 0;
    firmware::UpdateListener first;
    first.finished = [&, marker = std::make_shared<int>(7)](const firmware::UpdateResult&) {
        ++firstEnds;
        run = engine->start(flasherOf({step(Phase::Write, "second")}), device, second.listener());
        EXPECT_EQ(*marker, 7); // the listener is alive while it runs
    };
    run = engine->start(flasherOf({step(Phase::Write, "first")}), device, first);
    ASSERT_TRUE(waitForEnd(second));
    EXPECT_EQ(firstEnds, 1);
    EXPECT_TRUE(second.results[0].succeeded());
}

} // namespace

namespace {

TEST(ImageCheckTest, RefusesAFileThatDoesNotFitBeforeAnythingIsWritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fw.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("W35") + QByteArray(61, 'x')); // 64 bytes for the model "W35"
    file.close();
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray("W35") + QByteArray(61, 'x'), QCryptographicHash::Md5).toHex());
    auto model = [](const char* name) { return [name](QByteArrayView head) { return head == QByteArrayView(name); }; };
    struct Case {
        QString path;
        firmware::ImageRequirements requirements;
        const char* message; // empty: accepted
    };
    const Case cases[] = {
        {path,
         {.minBytes = 64, .maxBytes = 64, .md5 = md5.toUpper(), .headBytes = 3, .forThisModel = model("W35")},
         ""},
        {path,
         {.minBytes = 65, .maxBytes = 0, .md5 = {}, .headBytes = 0, .forThisModel = {}},
         "fw.bin: 64 bytes, at least 65 expected"},
        {path,
         {.minBytes = 1, .maxBytes = 32, .md5 = {}, .headBytes = 0, .forThisModel = {}},
         "fw.bin: 64 bytes, at most 32 fit the device"},
        {path,
         {.minBytes = 1, .maxBytes = 0, .md5 = QString(32, '0'), .headBytes = 0, .forThisModel = {}},
         "fw.bin: MD5"},
        {path,
         {.minBytes = 1, .maxBytes = 0, .md5 = {}, .headBytes = 3, .forThisModel = model("W31")},
         "fw.bin: made for another model"},
        {folder.filePath("none.bin"), {}, "none.bin: there is no such firmware file"},
        {folder.path(), {}, "there is no such firmware file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const firmware::StepResult result = firmware::checkImage(c.path, c.requirements);
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(result.ok()) << result.context().toStdString();
        } else {
            EXPECT_TRUE(result.context().contains(QString::fromLatin1(c.message))) << result.context().toStdString();
        }
    }
}

} // namespace
