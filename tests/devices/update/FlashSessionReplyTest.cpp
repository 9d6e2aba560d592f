#include "devices/update/EngineFixture.h"

#include "devices/core/VXHIDDevice.h"
#include "devices/report/Report7.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "devices/update/FlashSession.h"
#include "devices/webcam/WebcamCommands.h"
#include "support/EventLoop.h"
#include "support/sim/report/TestBytes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

using devices::Acknowledgement;
using devices::DecodedReply;
using devices::DeviceValue;
using devices::FirmwareVersion;
using firmware::FlashSession;
using firmware::Phase;
using firmware::ReplyFilter;
using firmware::Step;
using firmware::StepResult;

namespace {

using firmwaretest::RunLog;

// A record of the speakerphone family: its replies are read by the speakerphone table.
class SpeakerphoneRecord : public VXHIDDevice {
public:
    const devices::CommandTable* commandTable() const override { return &speakerphone::commands(); }
};

std::shared_ptr<VXHIDDevice> speakerphoneAt(std::uint32_t location, const QString& serial)
{
    auto device = std::make_shared<SpeakerphoneRecord>();
    device->setVendor_id(0x328F);
    device->setProduct_id(0x0049);
    device->setLocationID(location);
    device->setSerial_number(serial);
    device->setIsOpen(true);
    return device;
}

Step step(Phase phase, const char* name, std::function<StepResult(FlashSession&)> run, double weight = 0)
{
    Step made;
    made.phase = phase;
    made.name = QString::fromLatin1(name);
    made.run = std::move(run);
    made.weight = weight;
    return made;
}

firmware::Flasher flasherOf(std::vector<Step> steps)
{
    firmware::Flasher flasher;
    flasher.name = QStringLiteral("test");
    flasher.steps = std::move(steps);
    return flasher;
}

QByteArray versionReply(std::initializer_list<int> bytes)
{
    return report::report7Set(2, 9, sim::bytesOf(bytes));
}

// The reply of another family whose setting has the same number as the speakerphone's version.
QByteArray webcamReplyNumberedLikeTheVersion()
{
    static_assert(static_cast<devices::SettingId>(webcam::PowerLineFrequency) ==
                  static_cast<devices::SettingId>(speakerphone::Version));
    const devices::SettingRow* row = webcam::commands().row(webcam::PowerLineFrequency);
    return report::report7Set(row->group, static_cast<std::uint8_t>(row->get.id), sim::bytesOf({1}));
}

class FlashSessionReplyTest : public firmwaretest::EngineFixture {
protected:
    void waitForScheduled(std::size_t count = 1)
    {
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return clock->pendingCallbacks() >= count; }));
    }
};

TEST_F(FlashSessionReplyTest, AWaitTakesOnlyTheReplyTheFamilyTableDecodesAsTheSetting)
{
    const QByteArray version = versionReply({1, 2, 3, 4, 5, 6});
    struct Case {
        const char* name;
        std::vector<QByteArray> before; // delivered first, each to be passed over
        bool timesOut;
    };
    const Case cases[] = {
        {"the reply at once", {}, false},
        {"another family's reply numbered like it", {webcamReplyNumberedLikeTheVersion()}, false},
        {"a report too short for the version", {sim::bytesOf({7, 2, 9, 0, 0, 2, 2, 1, 2})}, false},
        {"another reply of the family", {report::report7Set(2, 7, sim::bytesOf({60}))}, false},
        {"no reply", {}, true},
    };
    // The other family's reply means something else to its own table, and nothing to this one.
    ASSERT_EQ(webcam::commands().decode(webcamReplyNumberedLikeTheVersion())->setting,
              devices::SettingKey(webcam::PowerLineFrequency));
    ASSERT_FALSE(speakerphone::commands().decode(webcamReplyNumberedLikeTheVersion()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = speakerphoneAt(0x01100000, QStringLiteral("SN1"));
        std::mutex mutex;
        DeviceValue value;
        firmware::Flasher flasher = flasherOf({step(Phase::Reload, "version", [&](FlashSession& session) {
            DeviceValue heard;
            StepResult result = session.waitForReply(speakerphone::Version, 1000, &heard);
            std::lock_guard lock(mutex);
            value = heard;
            return result;
        })});
        RunLog log;
        firmware::UpdateRun run = engine->start(flasher, device, log.listener());
        waitForScheduled();
        for (const QByteArray& report : c.before) device->receiveData(report);
        if (c.timesOut) {
            advance(1000, 100);
        } else {
            device->receiveData(version);
        }
        ASSERT_TRUE(waitForEnd(log));
        if (c.timesOut) {
            EXPECT_EQ(log.results[0].message, QStringLiteral("reload (version): no reply within 1000 ms"));
            continue;
        }
        EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
        std::lock_guard lock(mutex);
        EXPECT_EQ(value, DeviceValue{FirmwareVersion{sim::bytesOf({1, 2, 3, 4, 5, 6})}});
    }
}

TEST_F(FlashSessionReplyTest, AFilterTakesSeveralSettingsAndLooksAtTheStatusAndItsPart)
{
    auto device = speakerphoneAt(0x01100000, QStringLiteral("SN1"));
    std::mutex mutex;
    std::vector<DecodedReply> heard;
    firmware::Flasher flasher = flasherOf({step(Phase::Write, "finish", [&](FlashSession& session) {
        // The progress of any part, or the end of part 1.
        const ReplyFilter filter = ReplyFilter::of(
            {speakerphone::UpgradeProgress, speakerphone::UpgradeResult}, [](const DecodedReply& reply) {
                return firmware::answers(reply, speakerphone::UpgradeProgress) ||
                       devices::valueAs<Acknowledgement>(reply.value).value_or(Acknowledgement{}).part == 1;
            });
        for (;;) {
            DecodedReply reply;
            if (StepResult result = session.waitForReply(filter, 1000, &reply); !result.ok()) return result;
            std::lock_guard lock(mutex);
            heard.push_back(reply);
            if (firmware::answers(reply, speakerphone::UpgradeResult)) return StepResult::done();
        }
    })});
    RunLog log;
    firmware::UpdateRun run = engine->start(flasher, device, log.listener());
    waitForScheduled();
    device->receiveData(report::report7Set(3, 3, sim::bytesOf({0x20, 0}))); // the end of part 0: passed over
    device->receiveData(report::report7Set(3, 2, sim::bytesOf({1, 40})));   // part 1 at 40 %
    device->receiveData(sim::bytesOf({7, 3, 3, 0, 0, 1, 1, 0x20}));         // no part byte: passed over
    device->receiveData(report::report7Set(3, 3, sim::bytesOf({0x21, 1}))); // part 1 refused
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    std::lock_guard lock(mutex);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].value, DeviceValue{std::int64_t{40}});
    EXPECT_EQ(heard[1].value, DeviceValue{(Acknowledgement{0x21, 1})});
    EXPECT_EQ(heard[1].kind, devices::ReplyKind::Value);
}

TEST_F(FlashSessionReplyTest, TheResendFormRepeatsTheRequestUntilTheReplyComes)
{
    auto device = speakerphoneAt(0x01100000, QStringLiteral("SN1"));
    std::atomic_int sent{0};
    firmware::Flasher flasher = flasherOf({step(Phase::Prepare, "switch", [&](FlashSession& session) {
        DecodedReply reply;
        return session.waitForReply(ReplyFilter::of({speakerphone::UpgradeStart}), 1000, &reply, 100, [&] {
            ++sent;
            return true;
        });
    })});
    RunLog log;
    firmware::UpdateRun run = engine->start(flasher, device, log.listener());
    for (int resent = 1; resent <= 3; ++resent) {
        waitForScheduled(2); // the time-out and the next resend
        clock->advanceMs(100);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return sent.load() == resent; }));
    }
    device->receiveData(webcamReplyNumberedLikeTheVersion()); // not the family's: passed over
    device->receiveData(report::report7Set(3, 1, sim::bytesOf({0x20, 2})));
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    EXPECT_EQ(sent.load(), 3);
}

// Holds the worker at one point of its run until the test lets it go on; the test waits until it is there.
class WorkerGate {
public:
    // Worker thread.
    void holdHere()
    {
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // Test thread: blocks (not running the main loop) until the worker is held; false after a bound that
    // only a worker that never comes reaches.
    bool waitUntilHeld()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return held_; });
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
};

// A test that moves time only while the worker waits on the clock must see a wait for a reply as such a
// wait, from the moment the worker blocks until its resend or time-out comes or a report wakes it, and
// not while the worker, woken, has yet to run: a worker late at its resend (held here) then still sends
// every resend of its period.
TEST_F(FlashSessionReplyTest, AWaitForAReplyIsAWaitOnTheClockUntilItIsWoken)
{
    auto device = speakerphoneAt(0x01100000, QStringLiteral("SN1"));
    const QByteArray answer = report::report7Set(3, 1, sim::bytesOf({0x20, 2}));
    std::atomic_int sent{0};
    WorkerGate atFirstResend;
    WorkerGate atReportPassedOver;
    firmware::Flasher flasher = flasherOf({step(Phase::Prepare, "switch", [&](FlashSession& session) {
        return session.waitForReport(
            [&](const QByteArray& report) {
                if (report == answer) return true;
                atReportPassedOver.holdHere();
                return false;
            },
            1000, nullptr, 100,
            [&] {
                if (++sent == 1) atFirstResend.holdHere();
                return true;
            });
    })});
    RunLog log;
    firmware::UpdateRun run = engine->start(flasher, device, log.listener());
    const auto waits = [&] { return testsupport::processEventsUntil([&] { return clock->sleepingThreads() == 1; }); };
    ASSERT_TRUE(waits());
    clock->advanceMs(99);
    EXPECT_EQ(clock->sleepingThreads(), 1);
    clock->advanceMs(1);
    EXPECT_EQ(clock->sleepingThreads(), 0); // the resend is due: asked before the worker can have run
    ASSERT_TRUE(atFirstResend.waitUntilHeld());
    EXPECT_EQ(clock->sleepingThreads(), 0); // held in its resend, the worker waits for nothing
    atFirstResend.open();
    // The next resend counts from when this one went out, at 100 (the clock has stood still since).
    ASSERT_TRUE(waits());
    clock->advanceMs(99);
    EXPECT_EQ(clock->sleepingThreads(), 1);
    // A report passed over wakes the worker: it no longer waits while it looks (held there) and until it
    // waits again.
    device->receiveData(webcamReplyNumberedLikeTheVersion());
    EXPECT_EQ(clock->sleepingThreads(), 0);
    ASSERT_TRUE(atReportPassedOver.waitUntilHeld());
    EXPECT_EQ(clock->sleepingThreads(), 0);
    atReportPassedOver.open();
    ASSERT_TRUE(waits());
    clock->advanceMs(1);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return sent.load() == 2 && clock->sleepingThreads() == 1; }));
    device->receiveData(answer);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    EXPECT_EQ(sent.load(), 2);
    EXPECT_EQ(clock->nowMs(), 200);
}

TEST_F(FlashSessionReplyTest, ADeviceWithoutACommandTableCannotBeWaitedOnByReply)
{
    auto device = makeDevice(0x01100000, QStringLiteral("SN1"));
    firmware::Flasher flasher = flasherOf({step(Phase::Reload, "version", [](FlashSession& session) {
        DeviceValue value;
        return session.waitForReply(speakerphone::Version, 1000, &value);
    })});
    RunLog log;
    firmware::UpdateRun run = engine->start(flasher, device, log.listener());
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(log.results[0].message,
              QStringLiteral("reload (version): the device has no command table to read its replies by"));
}

TEST_F(FlashSessionReplyTest, StepWeightsMapEachStepsProgressIntoItsShareOfTheRun)
{
    struct Case {
        const char* name;
        std::vector<double> weights; // one step each
        std::vector<int> shown;
        std::vector<int> told = {0, 50, 100}; // what every step tells of its own progress
        bool cutAtTheEnd = false;
    };
    const double third = 100.0 / 3;
    const Case cases[] = {
        {"no weights: a step's progress is the run's", {0}, {0, 50, 100}},
        {"shares one after the other, the rest left to the device", {0, 30, 0, 50}, {0, 15, 30, 55, 80}},
        {"shares over 100 are scaled down", {100, 100}, {0, 25, 50, 75, 100}},
        {"odd shares round down", {33, 67}, {0, 16, 33, 66, 100}},
        // Each third starts at a whole percent and moves by whole thirds of its own percentages:
        // 33 + 2 / 3 is still 33, 3 % of a third is 1, and the last third ends at 99.
        {"thirds", {third, third, third}, {0, 1, 33, 34, 66, 67, 99}, {2, 3, 100}},
        // A share of 10, then one of 100 after it: 10 + percent, never past 100.
        {"shares cut at the end of the bar", {10, 100}, {0, 5, 8, 9, 10, 60, 99, 100}, {0, 50, 89, 90, 100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = makeDevice(0x01100000, QStringLiteral("SN1"));
        std::vector<Step> steps;
        for (double weight : c.weights)
            steps.push_back(step(
                Phase::Write, "part",
                [told = c.told](FlashSession& session) {
                    for (int percent : told) session.stepProgress(percent);
                    return StepResult::done();
                },
                weight));
        firmware::Flasher flasher = flasherOf(steps);
        flasher.sharesCutAtTheEnd = c.cutAtTheEnd;
        RunLog log;
        firmware::UpdateRun run = engine->start(flasher, device, log.listener());
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_TRUE(log.results[0].succeeded());
        EXPECT_EQ(log.progress, c.shown);
    }
}

} // namespace
