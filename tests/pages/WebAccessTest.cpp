// The shared session's GET as the pages use it, against the loopback server, and the browser
// opener's scheme check.
#include "cloud/http/VXNetworkManager.h"
#include "foundation/config/KestrovaConfig.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/server/TestHttpServer.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// Both fields stay empty until a callback runs. A failure status of 0 still counts as finished,
// because what is asked is whether a value is there, not what it is.
struct Outcome {
    std::optional<QByteArray> body;
    std::optional<int> failureStatus;
    bool finished() const { return body.has_value() || failureStatus.has_value(); }
};

// Turns the asynchronous GET into a blocking call by running the event loop until a callback has
// answered. The callbacks share ownership of the outcome, so one that comes after the wait has
// given up still writes to live memory. In that case the expectation fails and an outcome with
// neither field set is returned.
Outcome fetch(const QUrl& url)
{
    auto outcome = std::make_shared<Outcome>();
    VXNetworkManager::sessionManager()->GET(
        url.toString(), {}, [outcome](const VXNetworkTaskPtr&, const QByteArray& body) { outcome->body = body; },
        [outcome](const VXNetworkTaskPtr&, const VXNetworkError& error) { outcome->failureStatus = error.statusCode; });
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return outcome->finished(); }));
    return *outcome;
}

struct HttpGet : ::testing::Test {
    HttpGet()
    {
        // The loopback server speaks plain HTTP, which only the test environment's session fetches.
        platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), true);
        // The length is given because the body holds a zero byte: 5 + 1 + 5 = 11. Without it
        // QByteArray would stop at the zero and keep only "hello".
        server.route("GET", QStringLiteral("/ok"),
                     TestHttpServer::Response::with(200, QByteArray("hello\0world", 11), "text/plain"));
        server.route("GET", QStringLiteral("/teapot"),
                     TestHttpServer::Response::with(418, "short and stout", "text/plain"));
        auto dropped = TestHttpServer::Response::with(200, QByteArray(4096, 'x'), "application/octet-stream");
        // The answer has status 200 but its connection is dropped, so a client that judged by the
        // status alone would take it for a success.
        dropped.dropConnection = true;
        server.route("GET", QStringLiteral("/dropped"), dropped);
        EXPECT_TRUE(server.start());
    }
    ~HttpGet() override
    {
        // The setting lives in the shared defaults, so it is removed again and does not carry over
        // into later tests.
        platform::UserDefaults::standard().remove(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault));
    }
    using TestHttpServer = testsupport::TestHttpServer;
    // A member, so each test gets a new server with an empty list of requests.
    TestHttpServer server;
};

TEST_F(HttpGet, SuccessHandsOverTheRawBodyAndTheServerSawOneGet)
{
    const Outcome outcome = fetch(server.url(QStringLiteral("/ok?x=1")));
    ASSERT_TRUE(outcome.body.has_value());
    EXPECT_EQ(*outcome.body, QByteArray("hello\0world", 11));
    const auto requests = server.requests();
    // Exactly one request, so nothing was fetched twice. Stopping here also protects the access to
    // requests[0] below.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, QByteArray("GET"));
    EXPECT_EQ(requests[0].query.value(QStringLiteral("x")), QStringLiteral("1"));
}

TEST_F(HttpGet, ErrorStatusesMissingRoutesAndDroppedConnectionsFail)
{
    // The status is an optional, and an empty one equals no number, so a success or a wait that
    // ran out fails this comparison as well.
    EXPECT_EQ(fetch(server.url(QStringLiteral("/teapot"))).failureStatus, 418);
    EXPECT_EQ(fetch(server.url(QStringLiteral("/nothing-here"))).failureStatus, 404);
    const Outcome dropped = fetch(server.url(QStringLiteral("/dropped")));
    EXPECT_FALSE(dropped.body.has_value());
    // Only that it failed is asked, not with which status, since the server had answered 200
    // before the connection broke.
    EXPECT_TRUE(dropped.failureStatus.has_value());
}

TEST_F(HttpGet, CallsFromOtherThreadsCompleteOnTheMainThread)
{
    auto outcome = std::make_shared<Outcome>();
    auto onMain = std::make_shared<bool>(false);
    // The thread may capture the locals by reference because it is joined before they go. The
    // callbacks outlive it and therefore hold their own copies of the shared pointers.
    std::thread caller([&] {
        VXNetworkManager::sessionManager()->GET(
            server.url(QStringLiteral("/ok")).toString(), {},
            [outcome, onMain](const VXNetworkTaskPtr&, const QByteArray& body) {
                *onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
                outcome->body = body;
            },
            [outcome](const VXNetworkTaskPtr&, const VXNetworkError& error) {
                outcome->failureStatus = error.statusCode;
            });
    });
    // The calling thread has ended before any events are processed here, so the answer cannot
    // depend on that thread still running.
    caller.join();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return outcome->finished(); }));
    EXPECT_TRUE(outcome->body.has_value());
    EXPECT_TRUE(*onMain);
}

TEST(HttpGetRefusal, OnlyHttpAndHttpsAreFetched)
{
    // Covers a local file, another network scheme, text without a scheme and an empty address.
    // Each is reported through the failure callback, so a caller is not left waiting.
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not a url", ""}) {
        const Outcome outcome = fetch(QUrl(QString::fromUtf8(address)));
        // Status 0 tells a refusal from an HTTP error such as 404: there was no answer to take a
        // status from.
        EXPECT_EQ(outcome.failureStatus, 0) << address;
    }
}

TEST(UrlOpener, OnlyAbsoluteHttpAndHttpsAddressesReachTheBrowser)
{
    std::vector<QUrl> opened;
    // Stands in for the browser: it records each address that gets through and reports it as
    // opened.
    platform::UrlOpener::setHandlerForTesting([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const std::pair<const char*, bool> cases[] = {
        {"https://www.example.com/pages/software-service-downloads", true},
        {"HTTP://example.com", true},
        {"file:///home/user/.ssh/id_rsa", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"/relative/path", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [address, accepted] : cases) {
        EXPECT_EQ(platform::UrlOpener::openURL(QString::fromUtf8(address)), accepted) << address;
    }
    // A false return alone would not show that a refused address was kept from the handler. Two
    // recorded addresses for the two accepted cases do.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].host(), QStringLiteral("www.example.com"));
    platform::UrlOpener::setHandlerForTesting({});
}

} // namespace
