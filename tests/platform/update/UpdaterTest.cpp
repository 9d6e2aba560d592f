/*
 * Runs the updater against a local HTTP server and checks what the user is told, which pages open
 * and what is remembered. A test serves a feed, starts a check and waits for one of the updater's
 * three outcome signals. By then the recording driver holds the messages and the URL handler has
 * put the opened addresses in a list, so tests compare two plain string lists. The clock, the URL
 * handler and the failure notice are process-wide, so whoever sets them must reset them.
 */
#include "platform/update/Updater.h"

#include "platform/browser/UrlOpener.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/update/UpdaterUserDriver.h"

#include "AppcastFeed.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using testsupport::TestHttpServer;

// Records what the updater tells the user and answers "download" or "later".
class RecordingDriver : public platform::UpdaterUserDriver {
public:
    // One line per message, such as "found 1.3.0" after a user's check or "found 2.0 (background)"
    // after a silent one.
    QStringList events;
    bool acceptDownload = true;

    void showUpdateFound(const platform::AppcastItem& item, bool userInitiated,
                         std::function<void(bool)> reply) override
    {
        events.append(QStringLiteral("found %1%2").arg(item.displayVersion(), userInitiated ? "" : " (background)"));
        // The answer is given before this call returns, so a check never waits for a user.
        reply(acceptDownload);
    }
    void showUpToDate(const QString& installedVersion) override
    {
        events.append(QStringLiteral("up to date %1").arg(installedVersion));
    }
    // The error text is dropped so that expectations do not depend on its wording.
    void showUpdaterError(const QString&) override { events.append(QStringLiteral("error")); }
};

// Member order matters here: the sandbox is declared first, so it is in place before the updater's
// initializer asks for the standard user defaults, and it is destroyed last. The installed version
// is 1.2.0 in every test of this fixture.
class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest()
    {
        platform::Clock::setInstance(clock);
        // The server has to run before its address is handed to the updater below.
        EXPECT_TRUE(server.start());
        // The handler captures this fixture, so the destructor must remove it before the members
        // go away. Returning true reports that the browser took the address.
        platform::UrlOpener::setHandlerForTesting([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
        updater.setFeedURL(server.url(QStringLiteral("/feed.xml")));
    }
    ~UpdaterTest() override
    {
        platform::UrlOpener::setHandlerForTesting({});
        platform::Clock::setInstance(nullptr);
    }
    void serve(const QByteArray& body, int status = 200, int delayMs = 0)
    {
        // Serving again replaces the earlier answer for the feed path, which lets one test go
        // through several feeds.
        auto response = TestHttpServer::Response::with(status, body, "application/xml");
        response.delayMs = delayMs;
        server.route("GET", QStringLiteral("/feed.xml"), response);
    }
    // Runs a check and waits until the updater has answered.
    void runCheck(bool userInitiated)
    {
        // The spies exist before the check starts, because a check without a feed may be answered
        // at once. They are new for each call, so signals of earlier checks do not count.
        QSignalSpy found(&updater, &platform::Updater::didFindValidUpdate);
        QSignalSpy none(&updater, &platform::Updater::didNotFindUpdate);
        QSignalSpy aborted(&updater, &platform::Updater::didAbortWithError);
        userInitiated ? updater.checkForUpdates() : updater.checkForUpdatesInBackground();
        // A failed assertion here leaves only this helper. The calling test goes on with its own
        // expectations.
        ASSERT_TRUE(
            testsupport::processEventsUntil([&] { return found.count() + none.count() + aborted.count() > 0; }));
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    TestHttpServer server;
    std::shared_ptr<RecordingDriver> driver = std::make_shared<RecordingDriver>();
    platform::Updater updater{QStringLiteral("1.2.0"), platform::UserDefaults::standard(), driver};
    QStringList opened;
};

// The updater, driver and server are shared by all cases, so the recorded lists are emptied before
// each one. The driver accepts, so a newer release must also open its page.
TEST_F(UpdaterTest, CheckNowTellsTheUserWhatTheFeedSays)
{
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        QStringList events;
        QStringList opened;
    };
    const QString link = QStringLiteral("https://example.com/k");
    // In the first case both 1.3.0 and 1.2.5 are newer than 1.2.0. The highest stands in the
    // middle, so picking the first or last item would fail. The 404 case carries a valid feed with
    // 9.0 to show that the status decides and the body is ignored.
    const Case cases[] = {
        {"newer", updatetest::appcast({"1.1.9", "1.3.0", "1.2.5"}), 200, {"found 1.3.0"}, {link + "/1.3.0"}},
        {"same", updatetest::appcast({"1.2.0"}), 200, {"up to date 1.2.0"}, {}},
        {"older", updatetest::appcast({"1.1.9"}), 200, {"up to date 1.2.0"}, {}},
        {"no enclosures", "<rss><channel><title>K</title></channel></rss>", 200, {"up to date 1.2.0"}, {}},
        {"not XML", "<html><body>oops", 200, {"error"}, {}},
        {"DOCTYPE with entities", "<!DOCTYPE r [<!ENTITY a \"b\">]><rss>&a;</rss>", 200, {"error"}, {}},
        {"404 with a feed body", updatetest::appcast({"9.0"}), 404, {"error"}, {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        driver->events.clear();
        opened.clear();
        serve(entry.body, entry.status);
        runCheck(true);
        EXPECT_EQ(driver->events, entry.events);
        EXPECT_EQ(opened, entry.opened);
    }
}

TEST_F(UpdaterTest, BackgroundChecksSpeakOnlyOfNewerReleases)
{
    // An up-to-date answer and a server error both end a background check without a word to the
    // user.
    serve(updatetest::appcast({"1.2.0"}));
    runCheck(false);
    serve("not a feed", 500);
    runCheck(false);
    EXPECT_TRUE(driver->events.isEmpty());

    // The find is still reported, and declining it must keep the page closed.
    driver->acceptDownload = false;
    serve(updatetest::appcast({"2.0"}));
    runCheck(false);
    EXPECT_EQ(driver->events, QStringList{"found 2.0 (background)"});
    EXPECT_TRUE(opened.isEmpty()) << "\"later\" opens nothing";
}

TEST_F(UpdaterTest, AutomaticDownloadsOpenTheDownloadPageOfABackgroundFindWithoutAsking)
{
    const QString page = QStringLiteral("https://example.com/k/2.0");
    // If the driver were asked, its refusal would keep the list of opened pages empty, so an
    // opened page proves that the question was skipped.
    driver->acceptDownload = false; // whoever would be asked says "later"
    updater.setAutomaticallyDownloadsUpdates(true);
    serve(updatetest::appcast({"2.0"}));
    runCheck(false);
    EXPECT_TRUE(driver->events.isEmpty()) << "nobody is asked";
    EXPECT_EQ(opened, QStringList{page});
    EXPECT_EQ(server.requestCount(QStringLiteral("/k/2.0")), 0) << "the browser fetches it, not the updater";

    // Nothing newer: nothing opens. A check the user asked for still asks.
    opened.clear();
    serve(updatetest::appcast({"1.2.0"}));
    runCheck(false);
    serve(updatetest::appcast({"2.0"}));
    // The switch is still on, but it covers background checks only: the driver is asked, says
    // "later" and nothing opens.
    runCheck(true);
    EXPECT_EQ(driver->events, QStringList{"found 2.0"});
    EXPECT_TRUE(opened.isEmpty());

    // Switched off, the background find asks again.
    updater.setAutomaticallyDownloadsUpdates(false);
    driver->events.clear();
    // The server still offers 2.0, so the only thing that changed for this check is the switch.
    runCheck(false);
    EXPECT_EQ(driver->events, QStringList{"found 2.0 (background)"});
    EXPECT_TRUE(opened.isEmpty());
}

// Every launch checks in the background: a release the user leaves uninstalled opens its page
// once, and is afterwards only told (launches are updaters over the same user defaults).
TEST_F(UpdaterTest, AnAutomaticDownloadOpensEachReleasePageOnceAcrossLaunches)
{
    driver->acceptDownload = false;
    updater.setAutomaticallyDownloadsUpdates(true);
    serve(updatetest::appcast({"2.0"}));
    runCheck(false);
    EXPECT_EQ(opened, QStringList{"https://example.com/k/2.0"});
    EXPECT_TRUE(driver->events.isEmpty());

    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        opened.clear();
        driver->events.clear();
        // A new updater shares no members with the fixture's, so what it knows about 2.0 can only
        // come from the user defaults. It reports to the same driver, hence the clearing above.
        platform::Updater next{QStringLiteral("1.2.0"), platform::UserDefaults::standard(), driver};
        next.setFeedURL(server.url(QStringLiteral("/feed.xml")));
        // The check helper is tied to the fixture's updater, so this one needs its own spy.
        QSignalSpy found(&next, &platform::Updater::didFindValidUpdate);
        next.checkForUpdatesInBackground();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return found.count() > 0; }));
        EXPECT_TRUE(opened.isEmpty()) << "the page of 2.0 was opened already";
        EXPECT_EQ(driver->events, QStringList{"found 2.0 (background)"}) << "only the notice";
    }

    // A newer release opens its own page, once.
    opened.clear();
    driver->events.clear();
    // The feed keeps 2.0 beside 2.1. The first check opens the page of 2.1 silently, and the
    // second finds it already opened and asks instead, which gives one page and one message.
    serve(updatetest::appcast({"2.0", "2.1"}));
    runCheck(false);
    runCheck(false);
    EXPECT_EQ(opened, QStringList{"https://example.com/k/2.1"});
    EXPECT_EQ(driver->events, QStringList{"found 2.1 (background)"});
}

TEST_F(UpdaterTest, OnlyWebAddressesAreOpenedAndNothingIsDownloaded)
{
    // The feed builder derives the enclosure address from the same link, so this item has no web
    // address to fall back on.
    serve(updatetest::appcast({"2.0"}, QStringLiteral("file:///usr/bin")));
    runCheck(true);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(server.requestCount(QStringLiteral("/usr/bin/Kestrova-2.0.deb")), 0);

    // The item's link is not a web address but its enclosure's is, so the enclosure's address is
    // opened instead. The sparkle prefix is not declared in this feed, and the parser has to
    // accept that.
    const QByteArray feed = R"(<rss><channel><item><link>javascript:alert(1)</link>
        <enclosure url="https://downloads.example/k-2.0.deb" sparkle:shortVersionString="2.0"/></item></channel></rss>)";
    serve(feed);
    runCheck(true);
    EXPECT_EQ(opened, QStringList{"https://downloads.example/k-2.0.deb"}) << "the download address, in the browser";
}

TEST_F(UpdaterTest, ASecondRequestWhileCheckingIsAnsweredByTheFirst)
{
    // The delay of 100 ms keeps the first check in flight while the next two requests are made.
    serve(updatetest::appcast({"1.2.0"}), 200, 100);
    updater.checkForUpdates();
    EXPECT_TRUE(updater.isChecking());
    updater.checkForUpdates();
    updater.checkForUpdatesInBackground();
    // This waits for the end of the check and not for a signal, so a second check started by
    // mistake would show in the counts below.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !updater.isChecking(); }));
    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.xml")), 1);
    // The user asked twice and is answered once.
    EXPECT_EQ(driver->events, QStringList{"up to date 1.2.0"});
}

TEST_F(UpdaterTest, ASlowFeedTimesOutOnThePlatformClock)
{
    // The feed is held back so that it cannot arrive before the clock has been moved. The 2000 ms
    // of the timeout pass on the virtual clock, without real waiting.
    serve(updatetest::appcast({"2.0"}), 200, 300);
    std::optional<QString> error;
    bool answered = false;
    updater.fetchFeed(server.url(QStringLiteral("/feed.xml")), 2000, nullptr,
                      [&](const std::optional<platform::Appcast>& feed, const QString& reason) {
                          answered = true;
                          if (!feed) {
                              // Set only when no feed came, so a value here also proves that the
                              // fetch failed.
                              error = reason;
                          }
                      });
    clock->advanceMs(1999);
    // Gives a timeout that fires too early the chance to show itself at 1999 ms.
    testsupport::processPendingEvents();
    EXPECT_FALSE(answered);
    // This reaches exactly 2000 ms, the limit passed to the fetch.
    clock->advanceMs(1);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return answered; }));
    ASSERT_TRUE(error);
    // The wording tells a timeout from other failures, such as a refused connection.
    EXPECT_TRUE(error->contains("in time")) << error->toStdString();
}

TEST_F(UpdaterTest, WithoutAFeedTheUserHearsWhyAndNothingIsRequested)
{
    // An empty address replaces the one set by the fixture.
    updater.setFeedURL(QUrl());
    runCheck(true);
    // The background check is aborted as well, or the helper would wait in vain, but only the
    // user's check leads to a message.
    runCheck(false);
    EXPECT_EQ(driver->events, QStringList{"error"});
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdaterTest, SwitchesAreKeptInTheUserDefaultsAsOneAndZero)
{
    auto& defaults = platform::UserDefaults::standard();
    // Nothing has been stored yet, so both switches read as off.
    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    updater.setAutomaticallyDownloadsUpdates(true);
    updater.setAutomaticallyChecksForUpdates(true);
    // The stored text is compared, so a boolean that reads as "true" would fail.
    EXPECT_EQ(defaults.value(platform::Updater::kAutomaticDownloadsDefault).toString(), "1");
    EXPECT_EQ(defaults.value(platform::Updater::kAutomaticChecksDefault).toString(), "1");
    updater.setAutomaticallyDownloadsUpdates(false);
    EXPECT_EQ(defaults.value(platform::Updater::kAutomaticDownloadsDefault).toString(), "0");
    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
}

} // namespace

// Uses the process-wide hooks of the URL opener without the fixture, so it has to clear them
// itself. The list of told addresses must stay at one entry through both the refused and the
// successful opening.
TEST(UrlOpenerFailure, TheUserIsToldWhenNoBrowserOpensButNotForARefusedAddress)
{
    QStringList told;
    // The notice refers to a local list, so it must be removed before this test returns.
    platform::UrlOpener::setFailureNotice([&told](const QUrl& url) { told.append(url.toString()); });
    platform::UrlOpener::setHandlerForTesting([](const QUrl&) { return false; }); // the desktop has no browser
    EXPECT_FALSE(platform::UrlOpener::openURL(QStringLiteral("https://www.example/manual")));
    EXPECT_EQ(told, QStringList{QStringLiteral("https://www.example/manual")});
    // A refused address is the program's own check, logged; the browser was never asked.
    EXPECT_FALSE(platform::UrlOpener::openURL(QStringLiteral("file:///etc/passwd")));
    // The handler would have failed here too, so an unchanged count shows that the refusal came
    // first.
    EXPECT_EQ(told.size(), 1);
    platform::UrlOpener::setHandlerForTesting([](const QUrl&) { return true; });
    EXPECT_TRUE(platform::UrlOpener::openURL(QStringLiteral("https://www.example/")));
    EXPECT_EQ(told.size(), 1);
    platform::UrlOpener::setHandlerForTesting({});
    platform::UrlOpener::setFailureNotice({});
}
