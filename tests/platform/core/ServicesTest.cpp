// The platform's part of the services value: it makes nothing when made, and reaches the objects
// of the context it is used in.
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/Services.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

using platform::AppContext;

TEST(Services, MakingTheValueMakesNothingAndItReachesWhatTheContextHoldsWhenUsed)
{
    AppContext context;
    AppContext::Scope scope(context);
    const platform::Services services = platform::Services::fromCurrentContext();
    const platform::Services copy = services;
    EXPECT_EQ(context.find<platform::Clock>(), nullptr);
    EXPECT_EQ(context.find<platform::ServiceSettings>(), nullptr);

    // A clock installed after the value was made is the one it reaches, in every copy.
    auto clock = std::make_shared<platform::VirtualClock>();
    context.set<platform::Clock>(clock);
    EXPECT_EQ(services.clock.get(), clock);
    EXPECT_EQ(copy.clock.get(), clock);
    clock->advanceMs(250);
    EXPECT_EQ(services.clock->nowMs(), clock->nowMs());

    EXPECT_EQ(services.serialQueue(QStringLiteral("hid_queue")),
              platform::DispatchQueue::sharedSerial(QStringLiteral("hid_queue")));
    EXPECT_NE(services.serialQueue(QStringLiteral("hid_queue")), services.serialQueue(QStringLiteral("other")));
    EXPECT_EQ(services.mainQueue.get().get(), &platform::DispatchQueue::main());
    EXPECT_EQ(services.notifications.get().get(), &platform::NotificationCenter::defaultCenter());
    EXPECT_EQ(services.defaults.get().get(), &platform::UserDefaults::standard());
    EXPECT_EQ(services.settings.get().get(), context.find<platform::ServiceSettings>().get());
    EXPECT_NE(context.find<platform::ServiceSettings>(), nullptr);
}
