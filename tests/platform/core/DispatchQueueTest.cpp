#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using platform::DispatchQueue;

TEST(DispatchQueue, SerialQueueRunsTasksInOrderOnOneThread)
{
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.serial"));
    std::vector<int> order;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    }
    queue->sync([] {});
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

namespace {

int threadsOfThisProcess()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

// A queue's thread starts with its first task: queues made at start-up and never used cost no
// thread, and one ended without work ends at once.
TEST(DispatchQueue, SerialQueueStartsItsThreadWithItsFirstTask)
{
    const int before = threadsOfThisProcess();
    std::vector<std::shared_ptr<DispatchQueue>> idle;
    for (int i = 0; i < 10; ++i) idle.push_back(DispatchQueue::createSerial(QStringLiteral("test.idle")));
    EXPECT_EQ(threadsOfThisProcess(), before);

    std::atomic_int ran{0};
    idle.front()->async([&] { ++ran; });
    idle.front()->sync([] {});
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(threadsOfThisProcess(), before + 1);

    idle.clear();
    EXPECT_EQ(threadsOfThisProcess(), before);
}

TEST(DispatchQueue, SyncFromInsideTheSameSerialQueueDoesNotDeadlock)
{
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.reentrant"));
    bool inner = false;
    bool wasCurrent = false;
    queue->sync([&] {
        wasCurrent = queue->isCurrent();
        queue->sync([&] { inner = true; });
    });
    EXPECT_TRUE(wasCurrent);
    EXPECT_TRUE(inner);
    EXPECT_FALSE(queue->isCurrent());
}

// The last owner of a serial queue let go by a task of that same queue: the queue goes on until its work is done (the
// task in hand and those queued behind it), then ends its thread.
TEST(DispatchQueue, ASerialQueueDroppedByItsOwnTaskFinishesItsWork)
{
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.dropped"));
    std::mutex lock;
    std::condition_variable finished;
    std::vector<std::string> steps;
    bool queued = false;
    bool done = false;
    queue->async([&] {
        {
            std::unique_lock guard(lock);
            finished.wait(guard, [&] { return queued; });
        }
        queue.reset();
        std::lock_guard guard(lock);
        steps.push_back("dropped");
    });
    queue->async([&] {
        std::lock_guard guard(lock);
        steps.push_back("after");
        done = true;
        finished.notify_all();
    });
    std::unique_lock guard(lock);
    queued = true;
    finished.notify_all();
    finished.wait(guard, [&] { return done; });
    EXPECT_EQ(steps, (std::vector<std::string>{"dropped", "after"}));
}

TEST(DispatchQueue, MainQueueRunsOnTheGuiThreadFromWorkers)
{
    std::atomic<QThread*> ranOn = nullptr;
    auto worker = DispatchQueue::createSerial(QStringLiteral("test.worker"));
    worker->async([&] { DispatchQueue::main().async([&] { ranOn = QThread::currentThread(); }); });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ranOn.load() != nullptr; }));
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
    EXPECT_TRUE(DispatchQueue::main().isCurrent());
}

TEST(DispatchQueue, MainSyncFromAWorkerWaitsForTheGuiThread)
{
    std::atomic_bool done = false;
    int value = 0;
    std::thread worker([&] {
        DispatchQueue::main().sync([&] { value = 42; });
        done = true;
    });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(value, 42);
}

// A task the main thread posts runs in the very next pass over the posted events, however busy
// other threads are posting theirs: one of them held up between adding its task and posting its
// call must not leave the main thread's task waiting for it.
TEST(DispatchQueue, AMainQueueTaskRunsInTheNextPassWhileWorkersPost)
{
    constexpr int kWorkers = 4;
    constexpr int kRounds = 3000;
    // The workers keep at most this many tasks waiting: on a busy machine four posting threads
    // would otherwise outrun the main thread, and each round would drain an ever longer queue.
    constexpr int kBacklog = 256;
    std::atomic_bool stop = false;
    // Shared with the tasks, which may outlive a failed test.
    auto posted = std::make_shared<std::atomic_int>(0);
    auto ran = std::make_shared<std::atomic_int>(0);
    std::vector<std::thread> workers;
    for (int index = 0; index < kWorkers; ++index) {
        workers.emplace_back([&stop, posted, ran] {
            while (!stop.load()) {
                if (posted->load() - ran->load() >= kBacklog) {
                    std::this_thread::yield();
                    continue;
                }
                posted->fetch_add(1);
                DispatchQueue::main().async([ran] { ran->fetch_add(1); });
                std::this_thread::yield();
            }
        });
    }
    int missed = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto mine = std::make_shared<bool>(false);
        DispatchQueue::main().async([mine] { *mine = true; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (!*mine) ++missed;
    }
    stop = true;
    for (std::thread& worker : workers) worker.join();
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return ran->load() == posted->load(); }));
    EXPECT_EQ(missed, 0) << "of " << kRounds << " rounds";
}

TEST(DispatchQueue, AfterUsesThePlatformClock)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Clock::setInstance(clock);
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.after"));
    std::atomic_int fired = 0;
    DispatchQueue::main().after(1000, [&] { ++fired; });
    queue->after(1000, [&] { ++fired; });
    clock->advanceMs(999);
    queue->sync([] {});
    EXPECT_EQ(fired.load(), 0);
    clock->advanceMs(1);
    queue->sync([] {});
    EXPECT_EQ(fired.load(), 2);
    platform::Clock::setInstance(nullptr);
}

TEST(DispatchQueue, ConcurrentQueueRunsEverything)
{
    auto queue = DispatchQueue::createConcurrent(QStringLiteral("test.concurrent"), 4);
    std::atomic_int count = 0;
    for (int i = 0; i < 100; ++i) {
        queue->async([&] { ++count; });
    }
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return count.load() == 100; }));
}
