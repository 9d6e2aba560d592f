// Stopping a burn from another thread. These tests also run in the ThreadSanitizer tree.
#include "ZlbRig.h"

#include "devices/tonewell/zlb/ListenUpgradeControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using zlbtest::Bytes;
using zlbtest::ControlRig;
using zlbtest::RecordingDelegate;
using zlbtest::word;

// Generous: only a hang would take this long.
constexpr auto kHangGuard = std::chrono::seconds(120);

// Holds the burn inside the boot loader's handling of one block until the test lets it go on.
class BlockGate {
public:
    BlockGate(sim::ZlbBootLoaderEngine& engine, std::uint32_t sequence)
    {
        engine.setRequestHook([this, sequence](const sim::ZlbBootLoaderEngine::Request& request) {
            if (request.code == 0x03 && word(request.payload, 1) == sequence && !entered_.exchange(true)) {
                reached_.set_value();
                released_.wait();
            }
        });
    }
    ~BlockGate() { release(); }

    bool waitUntilReached() { return reachedFuture_.wait_for(kHangGuard) == std::future_status::ready; }
    void release()
    {
        if (!releasedOnce_.exchange(true)) {
            release_.set_value();
        }
    }

private:
    std::atomic_bool entered_{false};
    std::atomic_bool releasedOnce_{false};
    std::promise<void> reached_;
    std::future<void> reachedFuture_ = reached_.get_future();
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

TEST(ZlbAbort, AStopInTheMiddleOfABlockEndsTheBurnOnceThenThePollClosesTheHandle)
{
    ControlRig rig(zlbtest::imageBytes(5 * 4096));
    BlockGate gate(*rig.engine, 2);
    std::thread burn([&] { rig.control->updateAiIcProcess(); });
    ASSERT_TRUE(gate.waitUntilReached());

    rig.control->upgradeStop(); // as the view does when the speakerphone disappears
    EXPECT_TRUE(rig.control->selfIsActive());
    // A look of the poll while the burn is still inside the library leaves the handle alone.
    EXPECT_EQ(rig.services->runPending(), 1);
    EXPECT_TRUE(rig.control->hasHandle());
    EXPECT_EQ(rig.delegate->timeouts(), 0);

    gate.release();
    burn.join();
    EXPECT_EQ(rig.delegate->results(), std::vector<int>{0});
    EXPECT_TRUE(rig.services->logged("E_ZLB_AP_FIRMWARE write flash 4K block: 3 failed"));
    EXPECT_TRUE(rig.services->logged("zlb eraseall flash chip failed"));
    EXPECT_EQ(rig.requestsOf(0x03).size(), 3U); // no block after the stop
    EXPECT_EQ(rig.requestsOf(0xD1).size(), 1U); // nor the erase of the failure path
    EXPECT_FALSE(rig.control->selfIsActive());

    rig.services->runPending();
    EXPECT_EQ(rig.delegate->timeouts(), 1);
    EXPECT_FALSE(rig.control->hasHandle());
    EXPECT_FALSE(rig.control->isStopPollRunning());
    const auto events = rig.delegate->events();
    ASSERT_GE(events.size(), 2U);
    EXPECT_EQ(events[events.size() - 2].kind, RecordingDelegate::Kind::Complete);
    EXPECT_EQ(events.back().kind, RecordingDelegate::Kind::Timeout);
    EXPECT_FALSE(events.back().handleOpenAtTheTime);
    EXPECT_EQ(rig.services->runPending(), 0);
}

TEST(ZlbAbort, ASecondBurnWhileOneRunsIsRefusedWithoutTraffic)
{
    const Bytes image = zlbtest::imageBytes(3 * 4096);
    ControlRig first(image);
    ControlRig second(image);
    BlockGate gate(*first.engine, 0);
    std::thread burn([&] { first.control->updateAiIcProcess(); });
    ASSERT_TRUE(gate.waitUntilReached());

    second.control->updateAiIcProcess();
    EXPECT_EQ(second.delegate->results(), std::vector<int>{0});
    EXPECT_TRUE(second.handle->written().empty());
    EXPECT_TRUE(second.services->logged("zlb burn refused: another ZLB burn is running"));
    EXPECT_FALSE(second.control->selfIsActive());

    gate.release();
    burn.join();
    EXPECT_EQ(first.delegate->results(), std::vector<int>{1});
    EXPECT_EQ(first.engine->flash(0, static_cast<std::uint32_t>(image.size())), image);

    // With the first one done, the second may burn.
    second.control->updateAiIcProcess();
    EXPECT_EQ(second.delegate->results(), (std::vector<int>{0, 1}));
}

TEST(ZlbAbort, AStopBeforeTheBurnFailsItAtOnce)
{
    ControlRig rig(zlbtest::imageBytes(100));
    rig.control->upgradeStop();
    std::thread burn([&] { rig.control->updateAiIcProcess(); });
    burn.join();
    EXPECT_EQ(rig.delegate->results(), std::vector<int>{0});
    EXPECT_TRUE(rig.handle->written().empty());
    rig.services->runPending();
    EXPECT_EQ(rig.delegate->timeouts(), 1);
    EXPECT_FALSE(rig.control->hasHandle());
}

TEST(ZlbAbort, AStopAtAnyMomentEndsTheBurnExactlyOnce)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ControlRig rig(zlbtest::imageBytes(8 * 4096, static_cast<std::uint32_t>(round)));
        std::promise<void> started;
        std::thread burn([&] {
            started.set_value();
            rig.control->updateAiIcProcess();
        });
        std::thread stopper([&] {
            started.get_future().wait();
            for (int spin = 0; spin < round * 100; ++spin) {
                std::this_thread::yield();
            }
            rig.control->upgradeStop();
        });
        stopper.join();
        burn.join();
        rig.services->runPending();
        rig.services->runPending();

        const std::vector<int> results = rig.delegate->results();
        ASSERT_EQ(results.size(), 1U);
        const int timeouts = rig.delegate->timeouts();
        EXPECT_LE(timeouts, 1);
        if (results[0] == 1) {
            EXPECT_EQ(timeouts, 0); // stopped after its last library call: nothing noticed the request
            EXPECT_TRUE(rig.control->hasHandle());
        } else {
            EXPECT_EQ(timeouts, 1);
            EXPECT_FALSE(rig.control->hasHandle());
        }
    }
}

TEST(ZlbAbort, APollThatOutlivesItsControlDoesNothing)
{
    auto rig = std::make_unique<ControlRig>(zlbtest::imageBytes(100));
    rig->control->updateAiIcProcess();
    auto services = rig->services;
    auto delegate = rig->delegate;
    rig->control->upgradeStop();
    rig.reset();
    EXPECT_GE(services->runPending(), 1);
    EXPECT_EQ(delegate->timeouts(), 0);
    EXPECT_EQ(services->pendingCount(), 0U);
}

} // namespace
