/*
 * Checks that a ContextQueue runs its tasks in order on the thread of the QObject it was given,
 * and drops them once that object is gone. Two of the tests hold the worker so that tasks pile up
 * first, then release it and wait with sync() or drain() before looking at the results.
 */
#include "platform/core/ContextQueue.h"

#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

using platform::ContextQueue;

TEST(ContextQueue, RunsTasksInOrderOnTheThreadOfItsContext)
{
    platformtest::WorkerThread worker;
    ContextQueue queue(worker.context);
    std::mutex mutex;
    std::vector<int> order;
    std::vector<bool> onWorker;
    std::vector<std::thread> posters;
    worker.hold();
    for (int index = 0; index < 50; ++index) {
        queue.async([&, index] {
            std::lock_guard lock(mutex);
            order.push_back(index);
            onWorker.push_back(queue.isCurrent() && QThread::currentThread() == &worker.thread);
        });
    }
    EXPECT_FALSE(queue.isCurrent());
    worker.release();

    bool syncRan = false;
    // Because sync() waits for its task, the plain bool can be read on this thread without a lock.
    queue.sync([&] { syncRan = queue.isCurrent(); });
    EXPECT_TRUE(syncRan) << "sync ran on the worker, after the tasks before it";
    std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 50u);
    for (int index = 0; index < 50; ++index) EXPECT_EQ(order[static_cast<std::size_t>(index)], index);
    EXPECT_EQ(onWorker, std::vector<bool>(50, true));
}

// The context goes on its thread while tasks wait: they go with it, unrun, and so does whatever is
// queued later; a sync() then returns at once instead of waiting for ever.
TEST(ContextQueue, TasksWaitingWhenTheContextGoesAreDroppedAndSyncDoesNotHang)
{
    platformtest::WorkerThread worker;
    ContextQueue queue(worker.context);
    // Counts the live captures: one reference here and one in the waiting task make 2, and the
    // count falls back to 1 when the task is destroyed.
    auto kept = std::make_shared<int>(0);
    int ran = 0;
    QObject* going = std::exchange(worker.context, nullptr);
    worker.hold([going] { delete going; });
    queue.async([&ran, kept] { ++ran; });
    EXPECT_EQ(kept.use_count(), 2) << "the waiting task holds what it captured";
    worker.release();
    worker.drain();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(kept.use_count(), 1) << "dropped with the context, not kept until the queue goes";

    queue.async([&ran] { ++ran; });
    queue.sync([&ran] { ++ran; });
    worker.drain();
    EXPECT_EQ(ran, 0);
}

TEST(ContextQueue, SyncOnTheContextsOwnThreadRunsAtOnce)
{
    platformtest::WorkerThread worker;
    ContextQueue queue(worker.context);
    std::vector<int> order;
    worker.runThere([&] {
        queue.async([&] { order.push_back(2); });
        // Runs in place, ahead of the task queued just before it, hence 1 then 2. Queueing it and
        // waiting would block the very thread that has to run it.
        queue.sync([&] { order.push_back(1); });
    });
    worker.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
