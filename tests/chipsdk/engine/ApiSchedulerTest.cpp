/*
 * Exercises how ApiScheduler picks the next API call and when it lets one start. Calls carry a
 * priority, a locker key and an API number; the fake listener records each start, and the tests
 * compare that sequence. One call runs at a time, and notifyScheduleComplete with the running
 * call's key frees the slot for a waiting one. Since the tests drive completions themselves, the
 * start order depends on the scheduler's choice alone.
 */
#include "EngineFakes.h"
#include "chipsdk/engine/ApiScheduler.h"

#include <gtest/gtest.h>

using namespace enginefakes;

namespace {

std::shared_ptr<BaseApiScheduleData> call(int priority, const std::string& key, int api)
{
    auto data = std::make_shared<BaseApiScheduleData>();
    data->priority = priority;
    data->lockerKey = key;
    data->apiObject = ApiObject(static_cast<MarloApi>(api));
    return data;
}

// Returns the API numbers in the order they were started, so one comparison checks both which
// calls ran and their sequence.
std::vector<int> startedApis(FakeApiListener& listener)
{
    std::vector<int> apis;
    for (const ApiObject& api : listener.started.values()) apis.push_back(static_cast<int>(api.api));
    return apis;
}

} // namespace

TEST(ApiScheduler, OneCallAtATimeEndedByItsOwnKey)
{
    FakeApiListener listener;
    ApiScheduler scheduler(0, &listener);
    scheduler.scheduleApi(call(0, "KeyA", 1));
    scheduler.scheduleApi(call(0, "KeyB", 2));
    EXPECT_EQ(startedApis(listener), std::vector<int>{1});
    scheduler.notifyScheduleComplete("KeyB");
    EXPECT_EQ(startedApis(listener), std::vector<int>{1}) << "another control's key does not end the call";
    scheduler.notifyScheduleComplete("KeyA");
    EXPECT_EQ(startedApis(listener), (std::vector<int>{1, 2}));
}

TEST(ApiScheduler, WeightedChoiceTable)
{
    // Each call's API number equals its priority, so the order column reads directly as the queue
    // chosen. In the second row Low gets its turn after ten High calls, with two High calls still
    // waiting. In the third, Low starts before Middle although Middle was queued first.
    const struct {
        const char* name;
        int high, middle, low;
        std::vector<int> order; // 0 High, 1 Middle, 2 Low
    } cases[] = {
        {"three high, one low", 3, 0, 1, {0, 0, 0, 2}},
        {"twelve high, one low", 12, 0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
        {"middle and low, high empty", 0, 1, 1, {2, 1}},
    };
    for (const auto& c : cases) {
        FakeApiListener listener;
        ApiScheduler scheduler(0, &listener);
        scheduler.scheduleApi(call(0, "K", 3)); // busy while the others queue
        for (int i = 0; i < c.high; ++i) scheduler.scheduleApi(call(0, "K", 0));
        for (int i = 0; i < c.middle; ++i) scheduler.scheduleApi(call(1, "K", 1));
        for (int i = 0; i < c.low; ++i) scheduler.scheduleApi(call(2, "K", 2));
        // The first completion ends the initial API 3 call and starts the first queued one, so as
        // many completions as expected entries start them all and leave the last one running.
        for (std::size_t i = 0; i < c.order.size(); ++i) scheduler.notifyScheduleComplete("K");
        std::vector<int> apis = startedApis(listener);
        // Drops the API 3 call that merely kept the scheduler busy.
        apis.erase(apis.begin());
        EXPECT_EQ(apis, c.order) << c.name;
    }
}

TEST(ApiScheduler, ClearStopAndUnqueuedCalls)
{
    FakeApiListener listener;
    ApiScheduler scheduler(0, &listener);
    scheduler.scheduleApi(call(3, "K", 1));
    EXPECT_TRUE(listener.started.values().empty()) << "priority 3 is never queued";
    scheduler.scheduleApi(call(0, "K", 74));
    EXPECT_TRUE(listener.started.values().empty()) << "a call without API is dropped";
    EXPECT_FALSE(scheduler.isBusy());

    // API 1 starts at once and API 2 waits, so clear() has both a running call and a queued one to
    // discard.
    scheduler.scheduleApi(call(0, "K", 1));
    scheduler.scheduleApi(call(0, "K", 2));
    scheduler.clear();
    EXPECT_FALSE(scheduler.isBusy());
    EXPECT_EQ(listener.started.values().size(), 1u) << "nothing runs after clear";
    scheduler.scheduleApi(call(0, "K", 5));
    EXPECT_EQ(startedApis(listener), (std::vector<int>{1, 5}));

    // API 5 is still running here. After stop(), neither its completion nor a new call may add a
    // start.
    scheduler.stop();
    scheduler.notifyScheduleComplete("K");
    scheduler.scheduleApi(call(0, "K", 6));
    EXPECT_EQ(startedApis(listener), (std::vector<int>{1, 5}));
}

TEST(ApiScheduler, WaitingCallIsTakenEvenWhenAnEmptyQueueOutweighsIt)
{
    FakeApiListener listener;
    ApiScheduler scheduler(0, &listener);
    // Raise the Low weight above High's, then empty the queues: the weights survive the clearing.
    scheduler.scheduleApi(call(0, "K", 1));
    for (int i = 0; i < 3; ++i) scheduler.scheduleApi(call(2, "K", 2));
    for (int i = 0; i < 12; ++i) scheduler.scheduleApi(call(0, "K", 0));
    // Ten of the fifteen queued calls start, so five are still waiting when clear() empties the
    // queues.
    for (int i = 0; i < 10; ++i) scheduler.notifyScheduleComplete("K");
    scheduler.clear();
    // This High call is the only one waiting. A choice made by weight alone would pick the empty
    // Low queue and leave it unstarted.
    scheduler.scheduleApi(call(0, "K", 9));
    EXPECT_TRUE(scheduler.isBusy());
    EXPECT_EQ(static_cast<int>(listener.started.values().back().api), 9);
}

TEST(ApiScheduler, CallEndingWhileItStartsLetsTheNextStartWithoutNesting)
{
    FakeApiListener listener;
    ApiScheduler scheduler(0, &listener);
    int depth = 0;
    int deepest = 0;
    // Ending the call from inside its own start callback re-enters the scheduler. The counter
    // would reach 2 if another start were delivered before this callback returned.
    listener.onStart = [&](const ApiObject&) {
        ++depth;
        deepest = std::max(deepest, depth);
        scheduler.notifyScheduleComplete("K"); // the control finished synchronously
        --depth;
    };
    scheduler.scheduleApi(call(2, "K", 1));
    scheduler.scheduleApi(call(2, "K", 2));
    EXPECT_EQ(startedApis(listener), (std::vector<int>{1, 2}));
    listener.onStart = nullptr;
    // With the callback removed, API 3 stays running and API 4 has to wait, which shows that the
    // earlier synchronous endings left the busy state working.
    scheduler.scheduleApi(call(2, "K", 3));
    scheduler.scheduleApi(call(2, "K", 4));
    EXPECT_EQ(startedApis(listener), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(deepest, 1);
}
