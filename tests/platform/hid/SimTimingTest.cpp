// The seeded timing of the simulated HID and USB backends: what it delivers, and that a seed plays
// the same choices again.
#include "platform/core/AppContext.h"
#include "platform/core/SimTiming.h"
#include "platform/core/SimTimingClock.h"
#include "platform/hid/SimHidManager.h"
#include "platform/usb/SimUsbWatcher.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::HidDeviceInfo;
using platform::HidDeviceRef;
using platform::SimTiming;

namespace {

constexpr std::uint32_t kLocation = 0x01200000;

HidDeviceInfo hidInfo(const QString& path)
{
    HidDeviceInfo info;
    info.path = path;
    info.vendorId = 0x328F;
    info.productId = 0x2005;
    info.maxInputReportSize = 32;
    info.locationId = kLocation;
    return info;
}

platform::UsbDeviceInfo usbInfo()
{
    platform::UsbDeviceInfo info;
    info.vendorId = 0x328F;
    info.productId = 0x2005;
    info.locationId = kLocation;
    return info;
}

// One world of seeded timing on a virtual clock: both backends, and what reached their handlers,
// with the clock's time.
struct TimedWorld {
    explicit TimedWorld(std::uint64_t seed)
        : timing(std::make_shared<SimTiming>(seed, clock)),
          timedClock(std::make_shared<platform::SimTimingClock>(clock, timing))
    {
        context.set<platform::Clock>(timedClock);
        // The main loop's holds cost real time and change no order these tests look at.
        timing->setMainLoopHoldBudgetMs(0);
        hid->setTiming(timing);
        usb->setTiming(timing);
        EXPECT_TRUE(
            hid->open({{0x328F, 0x2005}},
                      {[this](const HidDeviceRef& device) { note(QStringLiteral("hid in ") + device->info().path); },
                       [this](const HidDeviceRef& device) { note(QStringLiteral("hid out ") + device->info().path); },
                       [this](const HidDeviceRef&, const QByteArray& report) {
                           note(QStringLiteral("report ") + QString::fromLatin1(report.toHex()));
                       }}));
        usb->start(
            {[this](const platform::UsbDeviceInfo& info) { note(QStringLiteral("usb in %1").arg(info.arrivalId)); },
             [this](const platform::UsbDeviceInfo& info) { note(QStringLiteral("usb out %1").arg(info.arrivalId)); }});
    }

    void note(const QString& event)
    {
        std::lock_guard lock(mutex);
        log.push_back(event);
        timesMs.push_back(clock->nowMs());
    }
    std::vector<QString> events() const
    {
        std::lock_guard lock(mutex);
        return log;
    }
    bool saw(const QString& event) const
    {
        const std::vector<QString> all = events();
        return std::ranges::find(all, event) != all.end();
    }
    // Moves the clock in steps, letting the main queue run between them, until `condition` holds.
    // The clock moves only while `mayMove` holds (a worker has set its limit, or is held).
    bool runUntil(const std::function<bool()>& condition, std::int64_t worldLimitMs = 5000,
                  const std::function<bool()>& mayMove = {})
    {
        const std::int64_t until = clock->nowMs() + worldLimitMs;
        while (!condition()) {
            if (clock->nowMs() >= until) {
                return false;
            }
            if (mayMove && !testsupport::processEventsUntil(mayMove)) {
                return false;
            }
            clock->advanceMs(10);
            testsupport::processPendingEvents();
        }
        return true;
    }

    // A HID interface plugged, heard of and opened.
    platform::SimHidDeviceRef openedDevice(const QString& path)
    {
        auto device = hid->plug(hidInfo(path));
        EXPECT_TRUE(runUntil([&] { return saw(QStringLiteral("hid in ") + path); }));
        EXPECT_TRUE(device->open(32));
        return device;
    }

    // A worker thread writes a request to `device` while the world runs: its clock moves only while
    // the worker is held in its write (for at most the longest hold), else the world waits for the
    // worker in real time. What the handlers had heard when the write returned.
    std::vector<QString> writeOnWorker(const platform::SimHidDeviceRef& device)
    {
        std::atomic_bool written{false};
        std::vector<QString> heardWhenWritten;
        std::thread worker([&] {
            EXPECT_EQ(device->writeOutputReport(QByteArray::fromHex("0700")), 2);
            heardWhenWritten = events();
            written = true;
        });
        const std::int64_t fromMs = clock->nowMs();
        EXPECT_TRUE(runUntil([&] { return written.load(); }, 5000,
                             [&] {
                                 return written || (timing->counts().heldWriters > 0 &&
                                                    clock->nowMs() - fromMs <
                                                        SimTiming::kMaxStreamLagMs + SimTiming::kMaxWriterHoldMs);
                             }));
        worker.join();
        return heardWhenWritten;
    }

    platform::AppContext context;
    platform::AppContext::Scope scope{context};
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<SimTiming> timing;
    std::shared_ptr<platform::SimTimingClock> timedClock;
    std::shared_ptr<platform::SimHidManager> hid = platform::SimHidManager::create();
    std::shared_ptr<platform::SimUsbWatcher> usb = platform::SimUsbWatcher::create();
    mutable std::mutex mutex;
    std::vector<QString> log;
    std::vector<std::int64_t> timesMs;
};

// A device re-enumerating at once (a restart): the USB device and the HID interface leave, and the
// device comes back as new ones. What the handlers heard, with when.
std::pair<std::vector<QString>, std::vector<std::int64_t>> quickRestart(std::uint64_t seed)
{
    TimedWorld world(seed);
    const std::uint64_t oldUsb = world.usb->plug(usbInfo());
    auto oldHid = world.hid->plug(hidInfo(QStringLiteral("old")));
    world.runUntil([&] { return world.events().size() == 2; });
    world.usb->unplug(oldUsb);
    world.hid->unplug(oldHid);
    const std::uint64_t newUsb = world.usb->plug(usbInfo());
    world.hid->plug(hidInfo(QStringLiteral("new")));
    EXPECT_TRUE(world.runUntil([&] { return world.events().size() == 6; }));
    EXPECT_NE(oldUsb, newUsb);
    std::lock_guard lock(world.mutex);
    return {world.log, world.timesMs};
}

qsizetype indexOf(const std::vector<QString>& events, const QString& event)
{
    const auto found = std::ranges::find(events, event);
    return found == events.end() ? -1 : found - events.begin();
}

} // namespace

TEST(SimTiming, EachStreamKeepsItsOrderWhileTheTwoAreSkewedBySomeSeeds)
{
    bool usbRemovalAfterNewHid = false;
    bool hidRemovalAfterNewUsb = false;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        const auto [events, timesMs] = quickRestart(seed);
        ASSERT_EQ(events.size(), 6u) << "seed " << seed;
        // Within a stream the order of the events, whatever their lag.
        EXPECT_LT(indexOf(events, QStringLiteral("usb in 1")), indexOf(events, QStringLiteral("usb out 1")));
        EXPECT_LT(indexOf(events, QStringLiteral("usb out 1")), indexOf(events, QStringLiteral("usb in 2")));
        EXPECT_LT(indexOf(events, QStringLiteral("hid in old")), indexOf(events, QStringLiteral("hid out old")));
        EXPECT_LT(indexOf(events, QStringLiteral("hid out old")), indexOf(events, QStringLiteral("hid in new")));
        // Nothing later than its stream's bound (the first two events were waited for at once).
        for (const std::int64_t timeMs : timesMs) {
            EXPECT_LE(timeMs - timesMs[1], 2 * SimTiming::kMaxStreamLagMs + 10) << "seed " << seed;
        }
        usbRemovalAfterNewHid = usbRemovalAfterNewHid || indexOf(events, QStringLiteral("usb out 1")) >
                                                             indexOf(events, QStringLiteral("hid in new"));
        hidRemovalAfterNewUsb = hidRemovalAfterNewUsb || indexOf(events, QStringLiteral("hid out old")) >
                                                             indexOf(events, QStringLiteral("usb in 2"));
    }
    // The orders a kind world never gives: the old device's removal of one stream after the new
    // device's arrival of the other.
    EXPECT_TRUE(usbRemovalAfterNewHid);
    EXPECT_TRUE(hidRemovalAfterNewUsb);
}

TEST(SimTiming, TheSameSeedPlaysTheSameChoicesAndAnotherSeedOthers)
{
    EXPECT_EQ(quickRestart(7), quickRestart(7));
    bool anotherDiffers = false;
    for (std::uint64_t seed = 8; seed <= 20 && !anotherDiffers; ++seed) {
        anotherDiffers = quickRestart(seed) != quickRestart(7);
    }
    EXPECT_TRUE(anotherDiffers);
}

namespace {

// A worker writes a request, the device answers it, and the worker then waits for the answer with
// `limitMs` of the platform clock (a timer it sets, as a flasher's wait does). When the answer
// reached the main thread, on the world's clock from the write; -1 if it never did.
struct AnswerTimes {
    std::int64_t answeredAfterMs = -1;
    SimTiming::Counts counts;
};

AnswerTimes answerWaitedFor(std::uint64_t seed, std::int64_t limitMs)
{
    TimedWorld world(seed);
    auto device = world.openedDevice(QStringLiteral("a"));
    device->setWriteHook(
        [&](const platform::HidWriteRecord&) { (void)device->injectInputReport(QByteArray::fromHex("0701")); });
    const std::int64_t writtenAtMs = world.clock->nowMs();
    std::atomic_bool waiting{false};
    std::thread worker([&] {
        EXPECT_EQ(device->writeOutputReport(QByteArray::fromHex("0700")), 2);
        world.timedClock->schedule(limitMs, [] {});
        waiting = true;
    });
    AnswerTimes times;
    // The clock stands until the worker has set its limit (or is held in its write, which the
    // world's time ends).
    if (world.runUntil([&] { return waiting && world.saw(QStringLiteral("report 0701")); }, limitMs + 1000,
                       [&] {
                           return waiting || (world.timing->counts().heldWriters > 0 &&
                                              world.clock->nowMs() - writtenAtMs < SimTiming::kMaxWriterHoldMs);
                       })) {
        times.answeredAfterMs = world.clock->nowMs() - writtenAtMs;
    }
    worker.join();
    times.counts = world.timing->counts();
    return times;
}

} // namespace

TEST(SimTiming, ALateAnswerComesAtTheLastMomentOfItsWorkersLimitButWithinIt)
{
    constexpr std::int64_t kLimitMs = 5000;
    int lateSeeds = 0;
    for (std::uint64_t seed = 1; seed <= 64 && lateSeeds < 2; ++seed) {
        const AnswerTimes times = answerWaitedFor(seed, kLimitMs);
        ASSERT_GE(times.answeredAfterMs, 0) << "seed " << seed;
        if (times.counts.lateAnswers == 0) {
            // At once, as a kind world answers (after its worker, when it was held instead).
            EXPECT_LE(times.answeredAfterMs, SimTiming::kMaxWriterHoldMs + 20) << "seed " << seed;
            continue;
        }
        ++lateSeeds;
        EXPECT_GE(times.answeredAfterMs, kLimitMs * 9 / 10 - 20) << "seed " << seed;
        EXPECT_LE(times.answeredAfterMs, kLimitMs - SimTiming::kLateAnswerMarginMs + 20) << "seed " << seed;
    }
    EXPECT_EQ(lateSeeds, 2);
}

// Plays `play` in a fresh world with an opened device for seeds 1, 2, ... up to `lastSeed`, until the
// choice it looks at fell (it returns true) under two of them; returns under how many it fell.
int playUntilTwoSeedsChose(
    std::uint64_t lastSeed,
    const std::function<bool(TimedWorld& world, const platform::SimHidDeviceRef& device, std::uint64_t seed)>& play)
{
    int chose = 0;
    for (std::uint64_t seed = 1; seed <= lastSeed && chose < 2; ++seed) {
        TimedWorld world(seed);
        const platform::SimHidDeviceRef device = world.openedDevice(QStringLiteral("a"));
        chose += play(world, device, seed) ? 1 : 0;
    }
    return chose;
}

TEST(SimTiming, AWorkerWhoseDeviceLeavesAfterItsAnswerIsHeldUntilBothAreHandled)
{
    const int held =
        playUntilTwoSeedsChose(32, [](TimedWorld& world, const platform::SimHidDeviceRef& device, std::uint64_t seed) {
            // The device's last word, and then it restarts.
            device->setWriteHook([&world, device](const platform::HidWriteRecord&) {
                (void)device->injectInputReport(QByteArray::fromHex("077f"));
                world.hid->unplug(device);
            });
            const std::vector<QString> heardWhenWritten = world.writeOnWorker(device);
            // Whatever was chosen, the answer comes before the removal.
            EXPECT_TRUE(world.runUntil([&] { return world.saw(QStringLiteral("hid out a")); }));
            const std::vector<QString> events = world.events();
            EXPECT_LT(indexOf(events, QStringLiteral("report 077f")), indexOf(events, QStringLiteral("hid out a")));
            device->setWriteHook({});
            if (world.timing->counts().heldWriters == 0) {
                return false;
            }
            // Held: the worker goes on only once the main thread has handled the answer and the removal.
            EXPECT_NE(indexOf(heardWhenWritten, QStringLiteral("report 077f")), -1) << "seed " << seed;
            EXPECT_NE(indexOf(heardWhenWritten, QStringLiteral("hid out a")), -1) << "seed " << seed;
            return true;
        });
    EXPECT_EQ(held, 2);
}

TEST(SimTiming, AHeldAnswerOfADeviceThatLeavesComesBeforeItsRemoval)
{
    const int late =
        playUntilTwoSeedsChose(64, [](TimedWorld& world, const platform::SimHidDeviceRef& device, std::uint64_t seed) {
            device->setWriteHook([device](const platform::HidWriteRecord&) {
                (void)device->injectInputReport(QByteArray::fromHex("0701"));
            });
            (void)world.writeOnWorker(device); // what was heard by then tells nothing here
            device->setWriteHook({});
            const bool chose = world.timing->counts().lateAnswers > 0;
            world.hid->unplug(device); // pulled before the answer's time came
            EXPECT_TRUE(world.runUntil([&] { return world.saw(QStringLiteral("hid out a")); }));
            const std::vector<QString> events = world.events();
            EXPECT_NE(indexOf(events, QStringLiteral("report 0701")), -1) << "seed " << seed;
            EXPECT_LT(indexOf(events, QStringLiteral("report 0701")), indexOf(events, QStringLiteral("hid out a")));
            return chose;
        });
    EXPECT_EQ(late, 2);
}
