#include "platform/core/NotificationCenter.h"

#include <QObject>

#include <gtest/gtest.h>

#include <thread>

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
