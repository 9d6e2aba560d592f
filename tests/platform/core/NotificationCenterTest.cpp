#include "platform/core/NotificationCenter.h"

#include "WorkerThread.h"
#include "platform/core/DispatchQueue.h"
#include "support/EventLoop.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, DeliversNameAndUserInfoOnThePostingThread)
{
    NotificationCenter center;
    QVariantMap seen;
    std::thread::id deliveredOn;
    int otherName = 0;
    center.addObserver(QStringLiteral("VXDeviceMactchNotification"), [&](const Notification& n) {
        seen = n.userInfo;
        deliveredOn = std::this_thread::get_id();
    });
    center.addObserver(QStringLiteral("Other"), [&](const Notification&) { ++otherName; });

    std::thread poster([&] { center.post(QStringLiteral("VXDeviceMactchNotification"), {{"index", 3}}); });
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(seen.value("index").toInt(), 3);
    EXPECT_EQ(deliveredOn, posterId);
    EXPECT_EQ(otherName, 0);
}

TEST(NotificationCenter, RemovalDuringDeliveryIsSafeAndTakesEffectAtOnce)
{
    NotificationCenter center;
    int first = 0;
    int second = 0;
    NotificationCenter::Token secondToken = 0;
    NotificationCenter::Token firstToken = 0;
    firstToken = center.addObserver("n", [&](const Notification&) {
        ++first;
        center.removeObserver(firstToken);  // itself
        center.removeObserver(secondToken); // the next observer, not yet called
    });
    secondToken = center.addObserver("n", [&](const Notification&) { ++second; });
    center.post("n");
    center.post("n");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(center.observerCount("n"), 0u);
}

TEST(NotificationCenter, ObserverTiedToAContextGoesWithIt)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(
        "n", [&](const Notification&) { ++calls; }, context.get());
    center.post("n");
    context.reset();
    center.post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("n"), 0u);
}

// An observer tied to a QObject runs on that object's thread: at once when posted there, queued
// in posting order when posted from another thread, and never once the object is gone.
TEST(NotificationCenter, ObserverTiedToAContextRunsOnTheContextsThread)
{
    NotificationCenter center;
    QObject context;
    std::vector<int> seen;
    std::vector<bool> onContextThread;
    center.addObserver(
        "n",
        [&](const Notification& n) {
            seen.push_back(n.userInfo.value("index").toInt());
            onContextThread.push_back(QThread::currentThread() == context.thread());
        },
        &context);
    center.post("n", {{"index", 0}});
    EXPECT_EQ(seen, std::vector<int>{0}) << "posted on the context's thread: at once";

    std::thread poster([&] {
        for (int index = 1; index <= 3; ++index) center.post("n", {{"index", index}});
    });
    poster.join();
    EXPECT_EQ(seen.size(), 1u) << "nothing ran on the posting thread";
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(onContextThread, (std::vector<bool>{true, true, true, true}));

    // Queued for a context that is destroyed before the delivery runs: dropped.
    int late = 0;
    auto going = std::make_unique<QObject>();
    center.addObserver(
        "m", [&](const Notification&) { ++late; }, going.get());
    std::thread latePoster([&] { center.post("m"); });
    latePoster.join();
    going.reset();
    testsupport::processPendingEvents();
    EXPECT_EQ(late, 0);
}

// Posted from another thread, a delivery to a main-thread context takes its place among the work
// queued to the main queue: both run in the one order they were posted in.
TEST(NotificationCenter, AMainThreadDeliveryKeepsItsPlaceAmongMainQueueWork)
{
    NotificationCenter center;
    QObject context;
    std::vector<QString> ran;
    center.addObserver(
        "n", [&](const Notification& n) { ran.push_back(n.userInfo.value("text").toString()); }, &context);

    std::thread poster([&] {
        platform::DispatchQueue::main().async([&] { ran.push_back("task 1"); });
        center.post("n", {{"text", "notification 1"}});
        platform::DispatchQueue::main().async([&] { ran.push_back("task 2"); });
        center.post("n", {{"text", "notification 2"}});
        platform::DispatchQueue::main().async([&] { ran.push_back("task 3"); });
    });
    poster.join();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ran.size() == 5; }));
    EXPECT_EQ(ran, (std::vector<QString>{"task 1", "notification 1", "task 2", "notification 2", "task 3"}));
}

// Deliveries waiting for the main thread: an observer removed meanwhile, or whose context went,
// is not called; the others are.
TEST(NotificationCenter, AWaitingMainThreadDeliveryIsDroppedForARemovedObserver)
{
    NotificationCenter center;
    QObject context;
    int removed = 0;
    int kept = 0;
    const NotificationCenter::Token removedToken = center.addObserver(
        "n", [&](const Notification&) { ++removed; }, &context);
    center.addObserver(
        "n", [&](const Notification&) { ++kept; }, &context);
    std::thread poster([&] { center.post("n"); });
    poster.join();
    center.removeObserver(removedToken);

    ASSERT_TRUE(testsupport::processEventsUntil([&] { return kept == 1; }));
    testsupport::processPendingEvents();
    EXPECT_EQ(removed, 0);
}

// An observer tied to an object of a worker thread runs there, in posting order, also when the
// post comes from the main thread; not when it was removed, or its object destroyed on its
// thread, while the delivery waited.
TEST(NotificationCenter, AWorkerThreadContextGetsItsDeliveriesOnItsThread)
{
    NotificationCenter center;
    platformtest::WorkerThread worker;
    std::mutex mutex;
    std::vector<int> seen;
    std::vector<bool> onWorker;
    center.addObserver(
        "n",
        [&](const Notification& n) {
            std::lock_guard lock(mutex);
            seen.push_back(n.userInfo.value("index").toInt());
            onWorker.push_back(QThread::currentThread() == &worker.thread);
        },
        worker.context);
    for (int index = 1; index <= 3; ++index) center.post("n", {{"index", index}});
    worker.drain();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(onWorker, (std::vector<bool>{true, true, true}));
    }

    int removedCalls = 0;
    const NotificationCenter::Token removed = center.addObserver(
        "removed", [&](const Notification&) { ++removedCalls; }, worker.context);
    worker.hold();
    center.post("removed");
    center.removeObserver(removed);
    worker.release();
    worker.drain();
    EXPECT_EQ(removedCalls, 0) << "removed while its delivery waited";

    int lateCalls = 0;
    center.addObserver(
        "late", [&](const Notification&) { ++lateCalls; }, worker.context);
    QObject* going = std::exchange(worker.context, nullptr);
    worker.hold([going] { delete going; });
    center.post("late");
    worker.release();
    worker.drain();
    EXPECT_EQ(lateCalls, 0) << "its context went on its thread before the delivery ran";
    EXPECT_EQ(center.observerCount("late"), 0u);
}
