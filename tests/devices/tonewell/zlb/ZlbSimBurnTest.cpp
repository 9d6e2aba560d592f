// A burn as the Tonewell upgrade will run it: the ZLB interface found and opened through the application's raw
// HID access (simulated), the application's own services (the virtual platform clock, the global queue), and
// the boot loader behind a simulated HID interface.
#include "ZlbRig.h"

#include "devices/tonewell/zlb/ListenUpgradeControl.h"
#include "devices/tonewell/zlb/ZlbPlatformServices.h"
#include "platform/core/DispatchQueue.h"
#include "platform/hid/RawHidAccess.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/tonewell/SimZlbBootLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using zlbtest::Bytes;
using Fault = sim::ZlbBootLoaderEngine::Fault;

constexpr auto kHangGuard = std::chrono::seconds(120);

// Hands the end of the burn and the poll's time-out to the test's thread.
class WaitingDelegate final : public ListenUpgradeControlDelegate {
    std::promise<bool> result_;
    std::promise<bool> timeout_;

public:
    void listenUpgradeControlUpdateComplete(ListenUpgradeControl&, bool success) override
    {
        result_.set_value(success);
    }
    void listenUpgradeControlUpgradeProgress(ListenUpgradeControl&, int percentage) override
    {
        std::lock_guard lock(mutex_);
        progress_.push_back(percentage);
    }
    void listenUpgradeControlTimeout(ListenUpgradeControl& control) override
    {
        timeout_.set_value(control.hasHandle());
    }

    std::future<bool> result = result_.get_future();
    std::future<bool> timeout = timeout_.get_future(); // whether the handle was still open then
    std::vector<int> progress() const
    {
        std::lock_guard lock(mutex_);
        return progress_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> progress_;
};

struct SimBurn {
    SimBurn()
    {
        world.clock->setAutoAdvance(true);
        speakerphone.plug();
    }

    platform::RawHidHandleRef openBootLoader()
    {
        const auto found = platform::RawHidAccess::firstWithUsage(
            platform::RawHidAccess::shared()->interfaces(0x328F, 0x0064), 0x84, 0x84);
        return found ? platform::RawHidAccess::shared()->open(found->path) : nullptr;
    }

    std::shared_ptr<ListenUpgradeControl> control(const Bytes& image)
    {
        const QString path = world.sandbox.writeFile(
            QStringLiteral("Caches/kernel.bin"),
            QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
        auto made = ListenUpgradeControl::initFile(path.toStdString(), zlb::ZlbPlatformServices::create());
        made->setDelegate(delegate);
        return made;
    }

    sim::SimEnvironment world;
    sim::SimZlbBootLoader speakerphone{world.hid, world.usb};
    std::shared_ptr<WaitingDelegate> delegate = std::make_shared<WaitingDelegate>();
};

TEST(ZlbSimBurn, TheBootLoaderInterfaceIsFoundByItsUsage)
{
    SimBurn rig;
    EXPECT_EQ(platform::RawHidAccess::shared(), rig.world.rawHid);
    const auto interfaces = rig.world.rawHid->interfaces(0x328F, 0x0064);
    ASSERT_EQ(interfaces.size(), 2U);
    const auto bootLoader = platform::RawHidAccess::firstWithUsage(interfaces, 0x84, 0x84);
    ASSERT_TRUE(bootLoader);
    EXPECT_EQ(bootLoader->interfaceNumber, 4);
    EXPECT_EQ(bootLoader->serialNumber, QStringLiteral("SIMTWZLB01"));
    EXPECT_EQ(bootLoader->locationId, 0x01230000U);
    EXPECT_EQ(bootLoader->path, rig.speakerphone.hid(sim::SimZlbBootLoader::kBootLoaderInterfaceIndex)->info().path);
}

TEST(ZlbSimBurn, BurnsAnImageWithTheApplicationsServices)
{
    SimBurn rig;
    const Bytes image = zlbtest::imageBytes(3 * 4096 + 7);
    auto control = rig.control(image);
    control->initZLBHandle(rig.openBootLoader());
    ASSERT_TRUE(control->hasHandle());
    rig.speakerphone.engine().setFault(0x03, Fault::Busy, 1);

    control->updateAiIcProcess(); // every wait runs on the virtual clock

    ASSERT_EQ(rig.delegate->result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_TRUE(rig.delegate->result.get());
    EXPECT_EQ(rig.delegate->progress(), (std::vector<int>{33, 66, 99, 100}));
    EXPECT_EQ(rig.speakerphone.engine().flash(0, static_cast<std::uint32_t>(image.size())), image);
    EXPECT_TRUE(rig.speakerphone.engine().protocolErrors().empty());
    EXPECT_GE(rig.world.clock->sleptMs(), 250); // the busy block's pause, on the platform clock

    // Bytes on the wire: 64-byte stream reports on channel 1 of the boot loader's interface only, the first one
    // starting the 7 MiB erase.
    const auto writes = rig.speakerphone.writes();
    ASSERT_FALSE(writes.empty());
    for (const auto& write : writes) {
        ASSERT_EQ(write.bytes.size(), 64);
        ASSERT_EQ(write.bytes.left(2), QByteArray::fromHex("0a3f"));
        ASSERT_EQ(write.path, rig.speakerphone.hid(1)->info().path);
    }
    EXPECT_EQ(writes.front().bytes.mid(2, 10).toHex(), "0012c000d10800000000");
}

TEST(ZlbSimBurn, AnUnplugMidBurnEndsItAndThePollClosesTheHandleOnTheGlobalQueue)
{
    SimBurn rig;
    auto control = rig.control(zlbtest::imageBytes(4 * 4096));
    control->initZLBHandle(rig.openBootLoader());
    std::promise<void> reached;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic_bool entered{false};
    rig.speakerphone.engine().setRequestHook([&](const sim::ZlbBootLoaderEngine::Request& request) {
        if (request.code == 0x03 && !entered.exchange(true)) {
            reached.set_value();
            released.wait();
        }
    });
    platform::DispatchQueue::global().async([control] { control->updateAiIcProcess(); });
    ASSERT_EQ(reached.get_future().wait_for(kHangGuard), std::future_status::ready);

    // What the upgrade view does when the speakerphone disappears.
    rig.speakerphone.unplug();
    control->upgradeStop();
    release.set_value();

    ASSERT_EQ(rig.delegate->result.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_FALSE(rig.delegate->result.get());
    EXPECT_TRUE(control->hasHandle());

    // The burn thread may still be leaving the library when its result is told: a poll that finds
    // it there looks again one interval later, so time moves on until the handle has been closed.
    for (int polls = 0;
         polls < 100 && rig.delegate->timeout.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready;
         ++polls) {
        rig.world.advanceMs(ListenUpgradeControl::kStopPollIntervalMs);
    }
    ASSERT_EQ(rig.delegate->timeout.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_FALSE(rig.delegate->timeout.get()); // told after the handle was closed
    EXPECT_FALSE(control->hasHandle());
    EXPECT_EQ(rig.speakerphone.engine().requests().size(), 3U); // erase, begin, the first block
}

} // namespace
