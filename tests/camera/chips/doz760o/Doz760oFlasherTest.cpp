// The DOZ760o upgrade as the update engine runs it: the file check, and the library's result codes as
// the run's end.
#include "Doz760oRig.h"

#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oFlasher.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "devices/update/EngineFixture.h"
#include "devices/update/UpdateEngine.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/AppContext.h"
#include "platform/power/PowerInhibitor.h"
#include "support/EventLoop.h"
#include "support/LogOfRun.h"
#include "support/capture/CapturePreviewHold.h"
#include "support/power/CountingInhibitor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace doz760otest {
namespace {

using sim::SimDoz760oCamera;
namespace d = doz760o;

class Doz760oFlasherTest : public Doz760oRig {
protected:
    void SetUp() override
    {
        Doz760oRig::SetUp();
        platform::PowerInhibitor::setInstance(inhibitor);
        engine = std::make_unique<firmware::UpdateEngine>(firmware::FlashAccess::of(platform::AppContext::current()),
                                                          watch, firmware::UpdateEngine::createWorker(), clock);
    }
    void TearDown() override
    {
        engine.reset();
        testsupport::processPendingEvents();
        VXOSSleepController::manager().enableSleep();
        platform::PowerInhibitor::setInstance(nullptr);
        Doz760oRig::TearDown();
    }

    // The camera in its boot ROM at the rig's first location, as the device layer lists it.
    static VXUSBDevicePtr bootModeDevice(std::uint32_t chip)
    {
        const auto [vendorId, productId] = SimDoz760oCamera::bootIdentity(chip);
        auto device = std::make_shared<VXUSBDevice>();
        device->setVendor_id(vendorId);
        device->setProduct_id(productId);
        device->setLocationID(0x01100000);
        device->setIsOpen(true);
        return device;
    }

    // `eachPass` runs on the test's thread every time the run's events have been handled.
    firmware::UpdateResult run(const QString& path, std::uint32_t chip = 0x763,
                               const std::function<void()>& eachPass = {})
    {
        firmwaretest::RunLog log;
        firmware::UpdateRun handle =
            engine->start(firmware::doz760oFlasher(bootModeDevice(chip), path), bootModeDevice(chip), log.listener());
        // The bound only ends a run that is stuck: the library's threads take their time on a loaded machine.
        const bool ended = testsupport::processEventsUntil(
            [&] {
                clock->runDue();
                if (eachPass) eachPass();
                return !log.results.empty();
            },
            120000);
        EXPECT_TRUE(ended);
        EXPECT_EQ(log.callsOffMain, 0);
        return ended ? log.results.front() : firmware::UpdateResult{};
    }

    // Holds the camera's answers until the test lets them go, as a camera that takes its time does.
    // The camera is locked while one is held.
    struct AnswerGate {
        void hold()
        {
            std::unique_lock lock(mutex);
            const int mine = ++arrived;
            changed.wait(lock, [&] { return open || released >= mine; });
        }
        bool holding()
        {
            std::lock_guard lock(mutex);
            return arrived > released;
        }
        void release()
        {
            {
                std::lock_guard lock(mutex);
                released = arrived;
            }
            changed.notify_all();
        }
        // Lets the answer held go and holds none from now on (a run that did not end must not leave
        // the library's thread held in the camera).
        void openForGood()
        {
            {
                std::lock_guard lock(mutex);
                open = true;
            }
            changed.notify_all();
        }
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;
        int released = 0;
        bool open = false;
    };

    // The run with the clock moved by the test alone: `heldMs` while an answer is held (then it is
    // let go when `releaseHeld`), 100 ms while a thread pauses on the clock, never while the library
    // works. The clock's reading when the run ended.
    firmware::UpdateResult runHeld(const QString& path, AnswerGate& gate, std::int64_t heldMs, bool releaseHeld,
                                   std::int64_t* endedAtMs)
    {
        clock->setAutoAdvance(false);
        firmwaretest::RunLog log;
        firmware::UpdateRun handle =
            engine->start(firmware::doz760oFlasher(bootModeDevice(0x763), path), bootModeDevice(0x763), log.listener());
        const bool ended = testsupport::processEventsUntil(
            [&] {
                if (gate.holding()) {
                    clock->advanceMs(heldMs);
                    if (releaseHeld) gate.release();
                } else if (clock->sleepingThreads() > 0) {
                    clock->advanceMs(100);
                }
                return !log.results.empty();
            },
            60000);
        EXPECT_TRUE(ended);
        *endedAtMs = clock->nowMs();
        return ended ? log.results.front() : firmware::UpdateResult{};
    }

    // What the camera was asked, for a camera that stops answering partway through the image.
    struct Seen {
        std::atomic<int> commands{0};
        std::atomic<int> dataPackets{0};
        std::atomic<std::int64_t> hungAtMs{-1};
    };
    // The camera stops answering at the image's third data packet: that request does not come back until
    // the gate lets it go.
    std::shared_ptr<Seen> hangAtTheImagesThirdPacket(SimDoz760oCamera& camera,
                                                     const std::shared_ptr<AnswerGate>& gate) const
    {
        auto seen = std::make_shared<Seen>();
        const std::shared_ptr<platform::VirtualClock> time = clock;
        camera.setCommandObserver([time, seen, gate](const SimDoz760oCamera::Command& command) {
            seen->commands.fetch_add(1);
            const bool dataPacket = command.request == platform::uvcrequest::kSetCur &&
                                    std::string(SimDoz760oCamera::selectorName(command.selector)) == "dat_data";
            // The boot code's packets, then the image's: the tenth is the image's third.
            if (dataPacket && seen->dataPackets.fetch_add(1) + 1 == 10) {
                seen->hungAtMs.store(time->nowMs());
                gate->hold();
            }
        });
        return seen;
    }

    // A boot-ROM camera with large packets (few requests), and an image of eight of them.
    SimDoz760oCamera& camera2K()
    {
        SimDoz760oCamera::Options options = SimDoz760oCamera::bootRom(0x763);
        options.packetUnit = 2048;
        return plug(options);
    }
    static QByteArray section() { return pattern(8 * 2048, 5); }

    std::shared_ptr<firmwaretest::ScriptedDeviceWatch> watch = std::make_shared<firmwaretest::ScriptedDeviceWatch>();
    std::shared_ptr<testsupport::CountingInhibitor> inhibitor = std::make_shared<testsupport::CountingInhibitor>();
    std::unique_ptr<firmware::UpdateEngine> engine;
};

TEST_F(Doz760oFlasherTest, AnUpgradeFlashesTheImageAndRestartsTheCamera)
{
    auto& camera = plug(SimDoz760oCamera::bootRom(0x763));
    const QByteArray section = pattern(0x12000, 3);
    const firmware::UpdateResult result = run(file(imagePlus(0x7630, 0x0301, {{0, section}})));
    EXPECT_EQ(result.outcome, firmware::Outcome::Succeeded) << result.message.toStdString();
    EXPECT_EQ(camera.flash().read(0, static_cast<std::uint32_t>(section.size())), section);
    EXPECT_EQ(camera.restarts(), 1);
}

// A preview still opening holds the capture queue when the run begins: the camera is asked nothing
// until the preview's stop has run there.
TEST_F(Doz760oFlasherTest, TheCameraIsAskedNothingBeforeThePreviewHasStopped)
{
    auto& camera = plug(SimDoz760oCamera::bootRom(0x763));
    testsupport::CapturePreviewHold preview(clock);
    preview.hold();
    const QByteArray section = pattern(0x12000, 3);
    firmwaretest::RunLog log;
    firmware::UpdateRun handle =
        engine->start(firmware::doz760oFlasher(bootModeDevice(0x763), file(imagePlus(0x7630, 0x0301, {{0, section}}))),
                      bootModeDevice(0x763), log.listener());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return preview.stopsAsked() == 1 || !log.results.empty(); }));
    EXPECT_FALSE(testsupport::processEventsUntil(
        [&] {
            clock->runDue();
            return camera.commandCount() > 0 || !log.results.empty();
        },
        500))
        << "the camera is asked nothing while the preview may stream";
    preview.release();
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] {
            clock->runDue();
            return !log.results.empty();
        },
        120000));
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    EXPECT_EQ(camera.flash().read(0, static_cast<std::uint32_t>(section.size())), section);
}

// Two DOZ760o cameras of one model. Between the window's start (its camera chosen) and the flash, one
// of them leaves, a third arrives and someone lists the cameras anew (another camera's arrival being
// typed): the list holds them in another order by then. Only the camera the window was opened for is
// written; when it is the one that left, the run ends and no camera is written.
TEST_F(Doz760oFlasherTest, OnlyTheCameraTheWindowWasOpenedForIsWrittenWhateverTheListHoldsByThen)
{
    for (const bool chosenLeaves : {false, true}) {
        SCOPED_TRACE(chosenLeaves ? "the chosen camera leaves" : "the other camera leaves");
        unplugAll();
        auto& first = plug(SimDoz760oCamera::bootRom(0x763, 0x01100000));
        auto& chosen = plug(SimDoz760oCamera::bootRom(0x763, 0x01200000));
        auto third = std::make_unique<SimDoz760oCamera>(SimDoz760oCamera::bootRom(0x763, 0x01300000));
        VXUSBDevicePtr device = bootModeDevice(0x763);
        device->setLocationID(0x01200000);

        const QByteArray section = pattern(0x12000, 3);
        firmware::Flasher flasher = firmware::doz760oFlasher(device, file(imagePlus(0x7630, 0x0301, {{0, section}})));
        ASSERT_EQ(flasher.steps[1].name, QStringLiteral("camera"));
        firmware::Step meanwhile;
        meanwhile.phase = firmware::Phase::Prepare;
        meanwhile.name = QStringLiteral("meanwhile");
        meanwhile.run = [&](firmware::FlashSession&) {
            (chosenLeaves ? chosen : first).unplug();
            third->plugInto(bus);
            std::vector<std::string> names;
            std::uint32_t count = 0;
            EXPECT_TRUE(d::FicFoundDevice(&names, &count));
            return firmware::StepResult::done();
        };
        flasher.steps.insert(flasher.steps.begin() + 2, meanwhile);

        firmwaretest::RunLog log;
        firmware::UpdateRun handle = engine->start(flasher, device, log.listener());
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] {
                clock->runDue();
                return !log.results.empty();
            },
            120000));
        EXPECT_TRUE(third->flashWrites().empty()) << "the camera that took the chosen one's place";
        if (chosenLeaves) {
            EXPECT_EQ(log.results[0].outcome, firmware::Outcome::Failed);
            EXPECT_EQ(log.results[0].step, QStringLiteral("flash"));
            EXPECT_TRUE(
                log.results[0].message.contains(QStringLiteral("no longer the one this upgrade was opened for")))
                << log.results[0].message.toStdString();
            EXPECT_TRUE(first.flashWrites().empty());
            EXPECT_TRUE(chosen.flashWrites().empty());
        } else {
            EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
            EXPECT_EQ(chosen.flash().read(0, static_cast<std::uint32_t>(section.size())), section);
            EXPECT_EQ(chosen.restarts(), 1);
        }
        third.reset();
    }
}

TEST_F(Doz760oFlasherTest, AnImageThatCannotBeReadEndsTheRunBeforeTheCameraIsAsked)
{
    auto& camera = plug(SimDoz760oCamera::bootRom(0x763));
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", folder.filePath(QStringLiteral("none.bin"))},
        {"a folder", folder.path()},
        {"not an image", file(QByteArray(4096, '\x11'))},
        {"empty", file(QByteArray())},
    };
    for (const auto& each : cases) {
        const firmware::UpdateResult result = run(each.path);
        EXPECT_EQ(result.outcome, firmware::Outcome::Failed) << each.what;
        EXPECT_EQ(result.phase, firmware::Phase::Check) << each.what;
        EXPECT_TRUE(result.message.contains(QStringLiteral("is not a DOZ760o image"))) << result.message.toStdString();
    }
    EXPECT_EQ(camera.commandCount(), 0);
    EXPECT_EQ(camera.restarts(), 0);
}

// A result of the library other than the transfer's failure (8): an image for another chip (4) ends the run
// with that code, in the flash step, and the camera is not restarted.
TEST_F(Doz760oFlasherTest, ALibraryResultOtherThanTheTransfersEndsTheRunWithThatCodeAndNoRestart)
{
    auto& camera = plug(SimDoz760oCamera::bootRom(0x763));
    const firmware::UpdateResult result = run(file(imagePlus(0x7600, 1, {{0x20000, pattern(200, 1)}})));
    EXPECT_EQ(result.outcome, firmware::Outcome::Failed);
    EXPECT_EQ(result.step, QStringLiteral("flash"));
    EXPECT_EQ(
        result.message,
        QStringLiteral("write (flash): the camera's upgrade failed with result %1").arg(d::result::kChipMismatch));
    EXPECT_EQ(camera.restarts(), 0);
    EXPECT_TRUE(camera.flashWrites().empty());
}

// A slow camera: every request takes 20 s to come back, the whole run many times the flash step's
// limit of silence; each answer comes within it, so the run succeeds.
TEST_F(Doz760oFlasherTest, ASlowCameraThatAnswersEveryRequestIsFlashed)
{
    auto& camera = camera2K();
    auto gate = std::make_shared<AnswerGate>();
    camera.setCommandObserver([gate](const SimDoz760oCamera::Command&) { gate->hold(); });
    const std::int64_t startMs = clock->nowMs();
    std::int64_t endedAtMs = 0;
    const firmware::UpdateResult result =
        runHeld(file(imagePlus(0x7630, 0x0301, {{0, section()}})), *gate, 20000, true, &endedAtMs);
    EXPECT_EQ(result.outcome, firmware::Outcome::Succeeded) << result.message.toStdString();
    EXPECT_GT(endedAtMs - startMs, 10 * firmware::kDoz760oRequestSilenceLimitMs);
    camera.setCommandObserver({});
    EXPECT_EQ(camera.flash().read(0, static_cast<std::uint32_t>(section().size())), section());
    EXPECT_EQ(camera.restarts(), 1);
}

// The camera stops answering partway through the image: its request does not come back. The run fails
// once no request has come back for the limit, without a restart; when that request returns at last,
// the library sends nothing more.
TEST_F(Doz760oFlasherTest, ARequestThatNeverComesBackFailsTheRunAfterTheLimit)
{
    auto& camera = camera2K();
    auto gate = std::make_shared<AnswerGate>();
    const std::shared_ptr<Seen> seen = hangAtTheImagesThirdPacket(camera, gate);
    std::int64_t endedAtMs = 0;
    const firmware::UpdateResult result =
        runHeld(file(imagePlus(0x7630, 0x0301, {{0, section()}})), *gate, 1000, false, &endedAtMs);
    EXPECT_EQ(result.outcome, firmware::Outcome::Failed);
    EXPECT_EQ(result.step, QStringLiteral("flash"));
    EXPECT_EQ(result.message, QStringLiteral("write (flash): the camera has not answered a request for %1 ms")
                                  .arg(firmware::kDoz760oRequestSilenceLimitMs));
    ASSERT_GE(seen->hungAtMs.load(), 0);
    EXPECT_GE(endedAtMs - seen->hungAtMs.load(), firmware::kDoz760oRequestSilenceLimitMs);

    // The request returns at last; the library's run ends without another request.
    const int commandsThen = seen->commands.load();
    gate->release();
    {
        const d::Doz760oLibraryLock waitForTheLibrary;
    }
    EXPECT_EQ(seen->commands.load(), commandsThen);
    EXPECT_EQ(camera.restarts(), 0);
    EXPECT_GE(logged("the upgrade was given up"), 1);
}

// The log of a run as the application writes it (no sink: the lines reach the logger): a success
// writes nothing above the information level, its progress at that level and its traces below;
// a camera that leaves mid-transfer is in the log at the error level, with the UVC utility's own
// reason for the request that failed.
TEST_F(Doz760oFlasherTest, TheLogOfARunSaysWhatHappenedAtItsLevel)
{
    d::setDoz760oLogSink({});
    {
        testsupport::LogOfRun log;
        auto& camera = camera2K();
        // The progress lines exist only for the progress the flasher samples, and it tells the read-back by
        // a value below the last one it saw. Each pass here is a few packets: on a loaded machine the
        // flasher's last look at the write came before the image's last section was written, the read-back
        // then rose above that look, and all of it was logged as write progress. The flasher looks each
        // time a request comes back, so the camera holds the read-back's first packet until the write's end
        // is in the log (requests have come back since the write ended: the flasher's next look finds it),
        // then its third until a read-back line is (the first has come back and been counted, below the
        // write's end).
        AnswerGate writeEnd;
        AnswerGate readBack;
        camera.setCommandObserver([&writeEnd, &readBack, reading = false,
                                   readBackPackets = 0](const SimDoz760oCamera::Command& command) mutable {
            const std::string name = SimDoz760oCamera::selectorName(command.selector);
            if (command.request == platform::uvcrequest::kSetCur && name == "data_addr_info")
                reading = (static_cast<std::uint8_t>(command.data.at(0)) & d::kind::kReadFlag) != 0;
            if (!reading || command.request != platform::uvcrequest::kGetCur || name != "dat_data") return;
            ++readBackPackets;
            if (readBackPackets == 1) writeEnd.hold();
            if (readBackPackets == 3) readBack.hold();
        });
        const auto releaseOnceLogged = [&log](AnswerGate& gate, const char* text) {
            if (gate.holding() && !log.levelsOf(QLatin1String(text)).isEmpty()) gate.release();
        };
        const firmware::UpdateResult result = run(file(imagePlus(0x7630, 0x0301, {{0, section()}})), 0x763, [&] {
            releaseOnceLogged(writeEnd, "Upgrade progress = 100%");
            releaseOnceLogged(readBack, "Verify progress = ");
        });
        writeEnd.openForGood();
        readBack.openForGood();
        camera.setCommandObserver({});
        ASSERT_EQ(result.outcome, firmware::Outcome::Succeeded) << result.message.toStdString();
        EXPECT_EQ(camera.restarts(), 1);
        EXPECT_EQ(log.messagesAt("ERROR"), QStringList()) << "a success is no error";
        EXPECT_EQ(log.messagesAt("WARN"), QStringList());
        for (const char* text : {"Firmware Version:V301.", "Device Version:V",
                                 "Upgrade progress = ", "Verify progress = ", "UsbCamera upgrade success."}) {
            const QStringList levels = log.levelsOf(QLatin1String(text));
            EXPECT_FALSE(levels.isEmpty()) << text;
            EXPECT_EQ(levels.count(QStringLiteral("INFO")), levels.size()) << text;
        }
        EXPECT_EQ(log.levelsOf(QStringLiteral("TestEnd.")), QStringList{"DEBUG"});
        for (const testsupport::LogOfRun::Entry& entry : log.entries()) {
            EXPECT_FALSE(entry.message.contains(QLatin1String("\\r")) || entry.message.contains(QLatin1String("\\n")))
                << "a line end is no text: " << entry.message.toStdString();
            EXPECT_FALSE(entry.message.trimmed().isEmpty());
        }
    }
    unplugAll();
    {
        testsupport::LogOfRun log;
        auto& camera = camera2K();
        camera.faultAfterProgrammed(4 * 2048, SimDoz760oCamera::Fault::Leave);
        const firmware::UpdateResult result = run(file(imagePlus(0x7630, 0x0301, {{0, section()}})));
        EXPECT_EQ(result.outcome, firmware::Outcome::Failed);
        const QStringList errors = log.messagesAt("ERROR");
        EXPECT_TRUE(std::ranges::any_of(errors, [](const QString& m) { return m.startsWith("ERROR:  unable to "); }))
            << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(std::ranges::any_of(errors, [](const QString& m) {
            return m.startsWith("UsbCamera upgrade failed(");
        })) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

// The run stops while a request of the library hangs: the camera is removed, or the application closes (the
// engine goes). The library is asked nothing more, and the step waits for the request under way no longer
// than the limit of silence: the run ends, and the engine's going returns, once that limit has passed since
// the last request came back.
TEST_F(Doz760oFlasherTest, ARunStoppedDuringARequestThatNeverComesBackEndsWithinTheLimit)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "the application closes" : "the camera is removed");
        unplugAll();
        auto& camera = camera2K();
        auto gate = std::make_shared<AnswerGate>();
        const std::shared_ptr<Seen> seen = hangAtTheImagesThirdPacket(camera, gate);
        // The clock moves by the test alone while the camera is removed; it runs on its own while the engine
        // goes (the main thread waits for the worker then).
        clock->setAutoAdvance(closing);
        const VXUSBDevicePtr device = bootModeDevice(0x763);
        firmwaretest::RunLog log;
        firmware::UpdateRun handle =
            engine->start(firmware::doz760oFlasher(device, file(imagePlus(0x7630, 0x0301, {{0, section()}}))), device,
                          log.listener());
        bool stopped = false;
        const bool ended = testsupport::processEventsUntil(
            [&] {
                if (!gate->holding()) {
                    if (!closing && clock->sleepingThreads() > 0) clock->advanceMs(100);
                } else if (!stopped) {
                    stopped = true;
                    if (closing) {
                        // An engine whose going never returns would hold the test for ever: past the event
                        // wait's bound the request is let go, and the test fails instead.
                        struct Going {
                            std::mutex mutex;
                            std::condition_variable changed;
                            bool gone = false;
                        } going;
                        bool rescued = false;
                        std::thread rescue([&] {
                            std::unique_lock lock(going.mutex);
                            rescued =
                                !going.changed.wait_for(lock, std::chrono::seconds(30), [&] { return going.gone; });
                            if (rescued) gate->release();
                        });
                        engine.reset();
                        {
                            std::lock_guard lock(going.mutex);
                            going.gone = true;
                        }
                        going.changed.notify_all();
                        rescue.join();
                        EXPECT_FALSE(rescued) << "the engine's going waited for the library";
                    } else {
                        watch->remove(device);
                    }
                } else if (clock->sleepingThreads() > 0) {
                    clock->advanceMs(100);
                }
                return !log.results.empty();
            },
            60000);
        const std::int64_t endedAtMs = clock->nowMs();
        // Whatever happened, the library may end now.
        gate->release();
        {
            const d::Doz760oLibraryLock waitForTheLibrary;
        }
        camera.setCommandObserver({});
        ASSERT_TRUE(ended);
        EXPECT_EQ(log.results.front().message, closing ? QStringLiteral("write (flash): the application is closing")
                                                       : QStringLiteral("write (flash): the device was removed"));
        ASSERT_GE(seen->hungAtMs.load(), 0);
        EXPECT_GE(endedAtMs - seen->hungAtMs.load(), firmware::kDoz760oRequestSilenceLimitMs);
        EXPECT_LE(endedAtMs - seen->hungAtMs.load(), firmware::kDoz760oRequestSilenceLimitMs + 100);
        EXPECT_EQ(camera.restarts(), 0);
        if (closing) {
            engine =
                std::make_unique<firmware::UpdateEngine>(firmware::FlashAccess::of(platform::AppContext::current()),
                                                         watch, firmware::UpdateEngine::createWorker(), clock);
        }
    }
}

// A transfer that failed for want of an answer while the camera was still listed: a pulled cable
// fails a request a moment before the system tells the removal, so the run waits a grace on the
// platform clock for it. A removal told inside the grace makes the failure a removal; one told after
// it leaves the failure a camera that stopped answering. The clock moves by the test alone: the grace
// is a pause of the flasher's thread, which the rig's clock would otherwise end at once.
TEST_F(Doz760oFlasherTest, ARemovalToldWithinTheGraceAfterAFailedTransferIsARemoval)
{
    struct Case {
        const char* name;
        std::int64_t removedAfterMs;
        firmware::FailureCause cause;
    };
    const Case cases[] = {
        {"removal inside the grace", firmware::kDoz760oRemovalGraceMs / 2, firmware::FailureCause::Removed},
        {"removal after the grace", firmware::kDoz760oRemovalGraceMs + 500, firmware::FailureCause::NoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unplugAll();
        auto& camera = camera2K();
        camera.faultAfterProgrammed(4 * 2048, SimDoz760oCamera::Fault::Silent);
        clock->setAutoAdvance(false);
        const VXUSBDevicePtr device = bootModeDevice(0x763);
        firmwaretest::RunLog log;
        firmware::UpdateRun handle =
            engine->start(firmware::doz760oFlasher(device, file(imagePlus(0x7630, 0x0301, {{0, section()}}))), device,
                          log.listener());
        const int failuresBefore = logged("UsbCamera upgrade failed(");
        std::int64_t graceFromMs = -1;
        bool removed = false;
        const bool ended = testsupport::processEventsUntil(
            [&] {
                if (graceFromMs < 0 && logged("UsbCamera upgrade failed(") > failuresBefore &&
                    clock->sleepingThreads() > 0) {
                    graceFromMs = clock->nowMs(); // the flasher waits in its grace
                }
                if (graceFromMs >= 0 && !removed && clock->nowMs() - graceFromMs >= c.removedAfterMs) {
                    removed = true;
                    watch->remove(device);
                }
                if (clock->sleepingThreads() > 0) clock->advanceMs(100);
                return !log.results.empty();
            },
            60000);
        ASSERT_TRUE(ended);
        ASSERT_GE(graceFromMs, 0) << "the failed transfer was followed by the grace";
        const firmware::UpdateResult& result = log.results.front();
        EXPECT_EQ(result.outcome, firmware::Outcome::Failed);
        EXPECT_EQ(result.cause, c.cause) << result.message.toStdString();
        EXPECT_EQ(camera.restarts(), 0);
        clock->setAutoAdvance(true);
    }
}

} // namespace
} // namespace doz760otest
