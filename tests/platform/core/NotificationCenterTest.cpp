#include "platform/core/NotificationCenter.h"

#include "support/EventLoop.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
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
