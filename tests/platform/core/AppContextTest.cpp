/*
 * Checks that services such as the clock, the settings and the shared queues belong to the
 * AppContext that is current, and that a Scope decides which one that is. The tests install or
 * look up services inside a Scope, leave it, and look again from another context or after coming
 * back. Recorder services write to a log as they are destroyed, so the last test can see both
 * their order and the clock they could still reach.
 */
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/ServiceSettings.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::AppContext;
using platform::Clock;
using platform::VirtualClock;

namespace {

// A service that notes when it goes and what the clock of the moment read then.
struct Recorder {
    Recorder(std::vector<int>& log, int name) : log(log), name(name) {}
    ~Recorder()
    {
        log.push_back(name);
        clockAtRelease = Clock::instance().nowMs();
        log.push_back(static_cast<int>(clockAtRelease));
    }
    std::vector<int>& log;
    int name;
    std::int64_t clockAtRelease = -1;
};

// A second type, because a context finds its services by type: two plain Recorders would compete
// for one place.
struct OtherRecorder : Recorder {
    using Recorder::Recorder;
};

} // namespace

TEST(AppContext, TwoContextsInOneProcessShareNothing)
{
    AppContext first;
    AppContext second;
    auto firstClock = std::make_shared<VirtualClock>();
    {
        AppContext::Scope scope(first);
        Clock::setInstance(firstClock);
        firstClock->advanceMs(40);
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{QStringLiteral("key"), QStringLiteral("first")}});
    }
    // Held until the end of the test, so the last comparison is between two live queues and cannot
    // be misled by a reused address.
    std::shared_ptr<platform::DispatchQueue> secondQueue;
    {
        AppContext::Scope scope(second);
        EXPECT_NE(Clock::shared(), firstClock) << "the second application has a clock of its own";
        EXPECT_FALSE(platform::ServiceSettings::instance().has(QStringLiteral("key")));
        secondQueue = platform::DispatchQueue::sharedSerial(QStringLiteral("hid_queue"));
        EXPECT_EQ(platform::DispatchQueue::sharedSerial(QStringLiteral("hid_queue")), secondQueue)
            << "one queue per name within an application";
    }
    AppContext::Scope scope(first);
    EXPECT_EQ(Clock::shared(), firstClock);
    EXPECT_EQ(Clock::instance().nowMs(), 40);
    EXPECT_EQ(platform::ServiceSettings::instance().value(QStringLiteral("key")), QStringLiteral("first"));
    EXPECT_NE(platform::DispatchQueue::sharedSerial(QStringLiteral("hid_queue")), secondQueue);
}

TEST(AppContext, ScopesNestAndTheOuterContextComesBack)
{
    AppContext outer;
    AppContext inner;
    AppContext* const before = &AppContext::current();
    {
        AppContext::Scope outerScope(outer);
        EXPECT_EQ(&AppContext::current(), &outer);
        {
            AppContext::Scope innerScope(inner);
            EXPECT_EQ(&AppContext::current(), &inner);
        }
        EXPECT_EQ(&AppContext::current(), &outer);
    }
    EXPECT_EQ(&AppContext::current(), before);
}

TEST(AppContext, ServiceIsMadeOnceUntilTakenOut)
{
    AppContext context;
    int made = 0;
    // The value tells which call made it: the first service holds 1, one made after the removal
    // holds 2.
    const auto make = [&made] {
        ++made;
        return std::make_shared<int>(made);
    };
    const std::shared_ptr<int> first = context.get<int>(make);
    EXPECT_EQ(context.get<int>(make), first);
    EXPECT_EQ(context.find<int>(), first);
    EXPECT_EQ(made, 1);

    context.set<int>(nullptr);
    EXPECT_EQ(context.find<int>(), nullptr);
    EXPECT_EQ(*context.get<int>(make), 2) << "the next get makes a new one";
    EXPECT_EQ(*first, 1) << "a holder keeps the old one alive";

    EXPECT_EQ(context.find<double>(), nullptr) << "find never makes";
}

TEST(AppContext, ServicesGoLatestFirstWhileTheirContextIsCurrent)
{
    std::vector<int> log;
    AppContext other;
    AppContext::Scope otherScope(other);
    // A release that read this outer clock by mistake would log 0 instead of 7.
    Clock::setInstance(std::make_shared<VirtualClock>()); // reads 0
    {
        AppContext context;
        // Destroyed before `context`, so `other` is current again when the services start to go.
        // They still read 7, which shows that the context makes itself current while it releases
        // them.
        AppContext::Scope scope(context);
        auto clock = std::make_shared<VirtualClock>();
        clock->advanceMs(7);
        Clock::setInstance(clock);
        // The context holds the only reference, so letting go of the service destroys it and
        // writes its two log entries.
        context.set(std::make_shared<Recorder>(log, 1));
        context.set(std::make_shared<OtherRecorder>(log, 2));
    }
    // Each release read the clock of its own application (7), which went after them.
    EXPECT_EQ(log, (std::vector<int>{2, 7, 1, 7}));
    EXPECT_EQ(&AppContext::current(), &other);
}
