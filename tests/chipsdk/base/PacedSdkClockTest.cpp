// The chip SDK's clock of a simulated world that runs faster than the host: the SDK's limits
// follow the world no faster than a multiple of the host's time, so a stall of the SDK's threads
// (which run on host time) cannot spend a command's whole response budget.

#include "support/sim/chip/PacedSdkClock.h"

#include "chipsdk/base/SdkClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using chipsim::PacedSdkClock;

constexpr std::int64_t kPace = 10;

// The world's and the host's time, moved by the test.
struct Times {
    std::atomic<std::int64_t> worldMs{5000};
    std::atomic<std::int64_t> hostMs{100};
};

std::int64_t sdkMs(PacedSdkClock& clock)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
}

std::shared_ptr<PacedSdkClock> pacedClock(Times& times)
{
    return std::make_shared<PacedSdkClock>([&times] { return times.worldMs.load(); }, kPace,
                                           [&times] { return times.hostMs.load(); });
}

TEST(PacedSdkClockTest, FollowsTheWorldNoFasterThanThePaceAndCatchesUpWhileItStands)
{
    struct Step {
        const char* what;
        std::int64_t worldMovesMs;
        std::int64_t hostMovesMs;
        std::int64_t sdkMovedMs; // since the step before
    };
    const std::vector<Step> steps = {
        {"a world slower than the pace is followed as it is", 300, 100, 300},
        {"a world that stands still stands the clock still", 0, 50, 0},
        // Eight seconds of the world, a command's four sends, in a tenth of a second of the host's
        // time (a stalled link): the clock moves one second.
        {"a world that races is held to the pace", 8000, 100, 1000},
        {"a world standing still meanwhile is caught up with at the pace", 0, 400, 4000},
        {"never beyond the world", 0, 1000, 3000},
        {"host time going backwards moves nothing", 500, -200, 0},
    };
    Times times;
    auto clock = pacedClock(times);
    std::int64_t before = sdkMs(*clock);
    EXPECT_EQ(before, 5000) << "starts where the world stands";
    for (const Step& step : steps) {
        times.worldMs += step.worldMovesMs;
        times.hostMs += step.hostMovesMs;
        const std::int64_t after = sdkMs(*clock);
        EXPECT_EQ(after - before, step.sdkMovedMs) << step.what;
        EXPECT_LE(after, times.worldMs.load()) << step.what;
        before = after;
    }
}

TEST(PacedSdkClockTest, AfterReleaseFollowsTheHostFromWhereItStands)
{
    Times times;
    auto clock = pacedClock(times);
    times.worldMs += 200;
    times.hostMs += 100;
    clock->release(); // the world's move before the release counts
    const std::int64_t released = sdkMs(*clock);
    EXPECT_EQ(released, 5200);
    times.hostMs += 300;
    times.worldMs += 9000; // nobody moves the world any more; a move that comes counts for nothing
    EXPECT_EQ(sdkMs(*clock), released + 300);
}

TEST(PacedSdkClockTest, ASleepEndsAtItsDeadlineOrAtAStop)
{
    Times times;
    auto clock = pacedClock(times);
    // A deadline that has come returns at once; a stop requested before the deadline ends the
    // sleep without it.
    EXPECT_TRUE(clock->sleepUntil(clock->now(), {}));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(clock->sleepUntil(clock->now() + std::chrono::hours(1), stop.get_token()));
}

} // namespace
