// The shared HTTP session against a real server on 127.0.0.1: request forms, reply judging,
// failures, the time-out on the platform clock, the Authorization rule, reachability and the
// region probe.
#include "cloud/http/VXNetworkManager.h"
#include "foundation/config/KestrovaConfig.h"
#include "platform/core/Clock.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QThread>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using testsupport::TestHttpServer;

// Runs the HTTP session against local test servers and checks both what the caller gets back and
// what the server received. A test registers a route, sends a request and turns the event loop
// until a closure has filled an Outcome; get() bundles the sending and waiting. Closures share
// ownership of their Outcome, so one that runs late still writes to live memory. Results arrive on
// the main thread, so a test that blocks this thread without turning the loop gets none. Tests
// that replace the clock, the service settings or the shared session reset them as their last
// step.
struct Outcome {
    bool done = false;
    VXNetworkTaskPtr task;
    // The three optionals tell "not delivered" from "delivered but empty". GET and POST fill body,
    // POSTJSON fills json, and a failure fills error.
    std::optional<QByteArray> body;
    std::optional<VXResponseObject> json;
    std::optional<VXNetworkError> error;
    bool onMainThread = false;
    // A count rather than a flag, so that a second closure for the same request is noticed.
    int calls = 0;
};

class Session : public ::testing::Test {
protected:
    Session()
    {
        // The server starts first, because configuration() builds its addresses from the server's
        // base URL.
        EXPECT_TRUE(server.start());
        session = std::make_shared<VXNetworkManager>(configuration());
    }

    VXNetworkConfiguration configuration() const
    {
        VXNetworkConfiguration configuration;
        // The trailing slash matters. By the usual URL rules a relative path replaces what follows
        // the last slash: "form" on "/api/" gives "/api/form", but on "/api" it would give
        // "/form".
        configuration.baseURL = QUrl(server.baseUrl() + QStringLiteral("/api/"));
        configuration.authorizationOrigin = QUrl(server.baseUrl() + QStringLiteral("/vxuserauthdb"));
        // The test server speaks plain HTTP, which the session refuses unless this is set.
        configuration.testEnvironment = true;
        return configuration;
    }

    // Closures that fill `outcome`.
    VXNetworkManager::Success onBody(const std::shared_ptr<Outcome>& outcome)
    {
        return [outcome](const VXNetworkTaskPtr& task, const QByteArray& body) {
            outcome->task = task;
            outcome->body = body;
            // The thread is recorded while the closure runs, since by the time a test looks at the
            // outcome it is back on its own thread.
            outcome->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            outcome->done = true;
            ++outcome->calls;
        };
    }
    VXNetworkManager::Failure onError(const std::shared_ptr<Outcome>& outcome)
    {
        return [outcome](const VXNetworkTaskPtr& task, const VXNetworkError& error) {
            outcome->task = task;
            outcome->error = error;
            outcome->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            outcome->done = true;
            ++outcome->calls;
        };
    }
    // Sends a GET and returns once it has ended. The caller still has to look at body or error to
    // learn which way it ended.
    std::shared_ptr<Outcome> get(const QString& url, const QVariantMap& parameters = {})
    {
        auto outcome = std::make_shared<Outcome>();
        session->GET(url, parameters, onBody(outcome), onError(outcome));
        wait(*outcome);
        return outcome;
    }
    // Turns the loop until a closure has run, then handles what is still queued, so that an extra
    // closure would show in the call count. Running out of time marks the test as failed but does
    // not stop it, so callers check the optionals before they read them.
    static void wait(const Outcome& outcome)
    {
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return outcome.done; }));
        testsupport::processPendingEvents();
    }
    TestHttpServer::Request lastRequest() const
    {
        const auto requests = server.requests();
        // With no request received this gives a default one, so the checks that follow fail on
        // empty fields instead of reading past an empty list.
        return requests.empty() ? TestHttpServer::Request{} : requests.back();
    }

    // Members are destroyed in reverse order, so the session goes before the server it talks to,
    // and the sandbox goes last.
    testsupport::Sandbox sandbox;
    TestHttpServer server;
    std::shared_ptr<VXNetworkManager> session;
};

TEST_F(Session, GetResolvesRelativePathsAndEncodesParameters)
{
    // The length is given because the body contains a zero byte: 7 bytes of JSON, the zero and
    // "tail" make 12. Without it the array would end at the zero.
    server.route("GET", QStringLiteral("/api/manifests/device_upgrade_X.json"),
                 TestHttpServer::Response::with(200, QByteArray("{\"v\":1}\0tail", 12), "application/json"));
    const auto outcome = get(QStringLiteral("manifests/device_upgrade_X.json"),
                             {{QStringLiteral("b"), QStringLiteral("x y&z=é")},
                              {QStringLiteral("a"), 1},
                              {QStringLiteral("on"), true},
                              {QStringLiteral("list"), QVariantList{1, 2}},
                              {QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}});
    ASSERT_TRUE(outcome->body.has_value());
    EXPECT_EQ(*outcome->body, QByteArray("{\"v\":1}\0tail", 12)) << "the body is handed over unparsed";
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_EQ(outcome->task->statusCode(), 200);
    const auto request = lastRequest();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.query.value(QStringLiteral("b")), QString::fromUtf8("x y&z=é"));
    EXPECT_EQ(request.query.value(QStringLiteral("a")), QStringLiteral("1"));
    // A bool goes out as 1, not as "true".
    EXPECT_EQ(request.query.value(QStringLiteral("on")), QStringLiteral("1"));
    EXPECT_EQ(request.query.value(QStringLiteral("list[]")), QStringLiteral("2")); // the server keeps the last
    EXPECT_EQ(request.query.value(QStringLiteral("map[k]")), QStringLiteral("v"));
    // The full query shows what the server's map cannot: both list[] entries, keys in sorted
    // order, a space as %20 rather than "+", brackets escaped, and é as its two UTF-8 bytes C3 A9.
    EXPECT_EQ(outcome->task->url().query(QUrl::FullyEncoded),
              QStringLiteral("a=1&b=x%20y%26z%3D%C3%A9&list%5B%5D=1&list%5B%5D=2&map%5Bk%5D=v&on=1"));

    // An absolute URL ignores the base URL; its own query is kept and extended.
    server.route("GET", QStringLiteral("/elsewhere"), TestHttpServer::Response::with(200, "ok", "text/plain"));
    // The address already has "?x=1", so y has to be added to that query rather than replace it or
    // start a second one.
    const auto absolute = get(server.baseUrl() + QStringLiteral("/elsewhere?x=1"), {{QStringLiteral("y"), 2}});
    EXPECT_EQ(absolute->body, QByteArray("ok"));
    EXPECT_EQ(lastRequest().query.value(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(lastRequest().query.value(QStringLiteral("y")), QStringLiteral("2"));
}

TEST_F(Session, RepliesAreJudgedByStatusAndContentType)
{
    struct Case {
        const char* name;
        TestHttpServer::Response response;
        std::optional<int> errorCode; // nullopt: success
    };
    // Status and type are both acceptable here, so the broken connection alone has to turn this
    // reply into a failure.
    auto dropped = TestHttpServer::Response::with(200, QByteArray(4096, 'x'), "application/octet-stream");
    dropped.dropConnection = true;
    // The status must be a success and the content type one the session accepts. An image with
    // status 200 fails on its type, a 404 with JSON fails on its status, and an empty 204 without
    // a type passes.
    const Case cases[] = {
        {"plain text", TestHttpServer::Response::with(200, "hi", "text/plain; charset=utf-8"), std::nullopt},
        {"zip", TestHttpServer::Response::with(200, "PK", "application/zip"), std::nullopt},
        {"empty body without type", TestHttpServer::Response::with(204, "", ""), std::nullopt},
        {"image", TestHttpServer::Response::with(200, "\x89PNG", "image/png"),
         VXNetworkError::kUnacceptableContentType},
        {"not found", TestHttpServer::Response::with(404, "{\"msg\":\"gone\"}", "application/json"),
         VXNetworkError::kBadServerResponse},
        {"server error", TestHttpServer::Response::with(500, "oops", "text/plain"), VXNetworkError::kBadServerResponse},
        {"dropped", dropped, VXNetworkError::kNetworkConnectionLost},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each round registers the same path again, so the route answers with the current case's
        // response.
        server.route("GET", QStringLiteral("/case"), entry.response);
        const auto outcome = get(server.baseUrl() + QStringLiteral("/case"));
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->onMainThread);
        // A success is checked for its untouched body and ends the round here, because the checks
        // below read error, which is empty then.
        if (!entry.errorCode) {
            ASSERT_TRUE(outcome->body.has_value());
            EXPECT_EQ(*outcome->body, entry.response.body);
            continue;
        }
        ASSERT_TRUE(outcome->error.has_value());
        EXPECT_EQ(outcome->error->code, *entry.errorCode);
        // Status and body are compared for replies refused by status. The image and the dropped
        // connection are checked by their code alone.
        if (*entry.errorCode == VXNetworkError::kBadServerResponse) {
            EXPECT_EQ(outcome->error->statusCode, entry.response.status);
            EXPECT_EQ(outcome->error->responseData, entry.response.body) << "the failed reply's body goes along";
        }
    }
}

TEST_F(Session, AddressesThatCannotBeFetchedFailLaterWithoutARequest)
{
    // Two schemes that are not HTTP and an empty address. All are refused as bad URLs before the
    // server is contacted.
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("file:///etc/passwd"), VXNetworkError::kBadURL},
        {QStringLiteral("ftp://127.0.0.1/x"), VXNetworkError::kBadURL},
        {QStringLiteral(""), VXNetworkError::kBadURL},
    };
    for (const auto& [url, code] : cases) {
        auto outcome = std::make_shared<Outcome>();
        // No task comes back, yet the failure closure still runs later from the event loop.
        // Callers can therefore finish their own set-up after the call.
        EXPECT_EQ(session->GET(url, {}, onBody(outcome), onError(outcome)), nullptr);
        EXPECT_FALSE(outcome->done) << "never inside the call";
        wait(*outcome);
        ASSERT_TRUE(outcome->error.has_value()) << url.toStdString();
        EXPECT_EQ(outcome->error->code, code);
    }
    // A relative path with no base URL configured.
    VXNetworkConfiguration unconfigured;
    // This session has no base URL, so a relative path has nothing to be resolved against. It gets
    // its own error code, which separates missing set-up from a malformed address.
    VXNetworkManager bare(unconfigured);
    auto outcome = std::make_shared<Outcome>();
    bare.GET(QStringLiteral("manifests/x.json"), {}, onBody(outcome), onError(outcome));
    wait(*outcome);
    ASSERT_TRUE(outcome->error.has_value());
    EXPECT_EQ(outcome->error->code, VXNetworkError::kNotConfigured);
    // Covers all the cases above at once, as the request list has not been cleared since the start
    // of the test.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Session, PlainHttpIsRefusedOutsideTheTestEnvironment)
{
    // The default configuration leaves the test environment off, which makes this session follow
    // the production rules.
    VXNetworkManager production{VXNetworkConfiguration{}};
    const QString plain = server.baseUrl() + QStringLiteral("/api/x");
    // The same address gets opposite answers from the two sessions, so the environment decides and
    // not the address itself. HTTPS passes in production.
    EXPECT_FALSE(production.allowsAddress(QUrl(plain)));
    EXPECT_TRUE(session->allowsAddress(QUrl(plain)));
    EXPECT_TRUE(production.allowsAddress(QUrl(QStringLiteral("https://service.example/x"))));

    auto outcome = std::make_shared<Outcome>();
    // GET reports the refusal as it does a bad address: null at once, the error from the event
    // loop.
    EXPECT_EQ(production.GET(plain, {}, onBody(outcome), onError(outcome)), nullptr);
    wait(*outcome);
    ASSERT_TRUE(outcome->error.has_value());
    EXPECT_EQ(outcome->error->code, VXNetworkError::kInsecureAddressRefused);

    // POSTJSON differs from GET here: its failure closure runs before the call returns, so there
    // is no wait() before the checks.
    auto json = std::make_shared<Outcome>();
    EXPECT_EQ(production.POSTJSON(
                  plain, QJsonObject{}, [json](const VXNetworkTaskPtr&, const VXResponseObject&) { json->done = true; },
                  onError(json)),
              nullptr);
    ASSERT_TRUE(json->error.has_value()) << "a JSON post is refused at once";
    EXPECT_EQ(json->error->code, VXNetworkError::kInsecureAddressRefused);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Session, EachRequestFollowsTheEnvironmentSwitch)
{
    server.route("GET", QStringLiteral("/api/manifest.json"),
                 TestHttpServer::Response::with(200, "{}", "application/json"));
    // Captured by reference below, so changing this variable changes what the session sees at its
    // next request.
    bool testEnvironment = true;
    // This constructor takes two functions instead of a fixed configuration: one builds the
    // configuration for a given environment, the other tells which environment is on now.
    VXNetworkManager following(
        [this](bool test) {
            // The local variable hides the member function of the same name, hence "this->". The
            // copy still has testEnvironment set to true; the refusal further down shows that the
            // switch decides, not this field.
            VXNetworkConfiguration configuration = this->configuration();
            // The production base is plain HTTP here, so its requests are refused without being sent.
            configuration.baseURL =
                QUrl(server.baseUrl() + (test ? QStringLiteral("/api/") : QStringLiteral("/prod/")));
            return configuration;
        },
        [&testEnvironment] { return testEnvironment; });

    auto fetched = std::make_shared<Outcome>();
    following.GET(QStringLiteral("manifest.json"), {}, onBody(fetched), onError(fetched));
    wait(*fetched);
    EXPECT_EQ(fetched->body, QByteArray("{}"));
    EXPECT_EQ(lastRequest().path, QStringLiteral("/api/manifest.json"));

    testEnvironment = false;
    auto refused = std::make_shared<Outcome>();
    // The same session and the same relative path as before. After the switch it resolves under
    // "/prod/" and is refused as plain HTTP.
    EXPECT_EQ(following.GET(QStringLiteral("manifest.json"), {}, onBody(refused), onError(refused)), nullptr);
    wait(*refused);
    ASSERT_TRUE(refused->error.has_value());
    EXPECT_EQ(refused->error->code, VXNetworkError::kInsecureAddressRefused);
    // The one request is the fetch made while the test environment was on.
    EXPECT_EQ(server.requests().size(), 1U) << "nothing sent in production to a plain-HTTP address";
    EXPECT_FALSE(following.allowsAddress(QUrl(server.baseUrl() + QStringLiteral("/api/manifest.json"))));

    // The switch works in both directions, with no state left over from the refusal.
    testEnvironment = true;
    EXPECT_TRUE(following.allowsAddress(QUrl(server.baseUrl() + QStringLiteral("/api/manifest.json"))));
}

TEST_F(Session, FormAndMultipartPosts)
{
    server.route("POST", QStringLiteral("/api/form"), TestHttpServer::Response::with(200, "{}", "application/json"));
    auto form = std::make_shared<Outcome>();
    session->POST(QStringLiteral("form"), {{QStringLiteral("accountJson"), QStringLiteral("AB+CD")}}, onBody(form),
                  onError(form));
    wait(*form);
    EXPECT_TRUE(form->body.has_value());
    auto request = lastRequest();
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // The "+" has to be escaped, because a form decoder reads a bare "+" as a space: "AB+CD" would
    // arrive as "AB CD".
    EXPECT_EQ(request.body, QByteArray("accountJson=AB%2BCD"));

    // The quotes in the name are there for the file name check below. The explicit length of 8
    // covers the byte 0x89, "PNG" and "data".
    const QString file = sandbox.writeFile(QStringLiteral("avatar \"1\".png"), QByteArray("\x89PNGdata", 8));
    server.route("POST", QStringLiteral("/api/upload"), TestHttpServer::Response::with(200, "{}", "application/json"));
    auto upload = std::make_shared<Outcome>();
    session->POST(
        QStringLiteral("upload"), {{QStringLiteral("userId"), QStringLiteral("42")}},
        [&file](VXMultipartFormData& data) {
            EXPECT_TRUE(data.appendPartWithFileURL(file, QStringLiteral("file"), QStringLiteral("avatar \"1\".png"),
                                                   QStringLiteral("json")));
        },
        onBody(upload), onError(upload));
    wait(*upload);
    EXPECT_TRUE(upload->body.has_value());
    request = lastRequest();
    // Compares the beginning only, because the boundary that follows is not fixed.
    EXPECT_TRUE(request.headers.value("content-type").startsWith("multipart/form-data"));
    EXPECT_EQ(request.parts.value(QStringLiteral("userId")).content, QByteArray("42"));
    EXPECT_EQ(request.parts.value(QStringLiteral("file")).content, QByteArray("\x89PNGdata", 8));
    // The content type is sent just as the caller gave it, with no attempt to derive one from the
    // file.
    EXPECT_EQ(request.parts.value(QStringLiteral("file")).contentType, QByteArray("json"));
    // The file name stands between quotes in the part's header, where a quote inside it would end
    // it early. Each one is replaced with "_".
    EXPECT_EQ(request.parts.value(QStringLiteral("file")).fileName, QStringLiteral("avatar _1_.png"));

    // A file that cannot be read stops the request before anything is sent.
    server.clearRequests();
    // Clearing happens first, so that an empty list at the end proves that this upload sent
    // nothing.
    auto missing = std::make_shared<Outcome>();
    EXPECT_EQ(session->POST(
                  QStringLiteral("upload"), {},
                  [](VXMultipartFormData& data) {
                      // The result is not looked at here, and the session still notices that the
                      // part could not be added. A caller that ignores the return value cannot
                      // send an incomplete form.
                      data.appendPartWithFileURL(QStringLiteral("/nonexistent/file.png"), QStringLiteral("file"),
                                                 QStringLiteral("file.png"), QStringLiteral("json"));
                  },
                  onBody(missing), onError(missing)),
              nullptr);
    wait(*missing);
    ASSERT_TRUE(missing->error.has_value());
    EXPECT_EQ(missing->error->code, VXNetworkError::kRequestNotBuilt);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Session, JsonPostHandsOverJsonOrRawBytesAndAttachesErrorBodies)
{
    // Posts to the given path and waits. It has its own success closure, because JSON posts hand
    // over a response object instead of bytes; that closure leaves calls and onMainThread alone,
    // so they mean nothing for a success here.
    auto post = [this](const QString& path) {
        auto outcome = std::make_shared<Outcome>();
        session->POSTJSON(
            server.baseUrl() + path, QJsonObject{{QStringLiteral("client_type"), 4}},
            [outcome](const VXNetworkTaskPtr& task, const VXResponseObject& response) {
                outcome->task = task;
                outcome->json = response;
                outcome->done = true;
            },
            onError(outcome));
        wait(*outcome);
        return outcome;
    };
    server.route("POST", QStringLiteral("/json"),
                 TestHttpServer::Response::with(200, "{\"error_code\":0}", "application/json"));
    auto outcome = post(QStringLiteral("/json"));
    ASSERT_TRUE(outcome->json.has_value());
    // The default of -1 makes a missing error_code fail, where the usual default of 0 would look
    // like the expected value.
    EXPECT_EQ(outcome->json->json.object().value(QStringLiteral("error_code")).toInt(-1), 0);
    EXPECT_EQ(lastRequest().headers.value("content-type"), QByteArray("application/json"));
    EXPECT_EQ(QJsonDocument::fromJson(lastRequest().body).object().value(QStringLiteral("client_type")).toInt(), 4);

    server.route("POST", QStringLiteral("/text"), TestHttpServer::Response::with(200, "plain words", "text/plain"));
    outcome = post(QStringLiteral("/text"));
    ASSERT_TRUE(outcome->json.has_value());
    // A reply that is not JSON still counts as a success. The caller has to ask isJSON() and then
    // take the bytes from data.
    EXPECT_FALSE(outcome->json->isJSON());
    EXPECT_EQ(outcome->json->data, QByteArray("plain words"));

    server.route("POST", QStringLiteral("/fail-json"),
                 TestHttpServer::Response::with(500, "{\"error_msg\":\"down\"}", "application/json"));
    outcome = post(QStringLiteral("/fail-json"));
    ASSERT_TRUE(outcome->error.has_value());
    // The JSON body of a failed reply is parsed and put into the error's userInfo, so callers can
    // read the service's own message.
    EXPECT_EQ(outcome->error->userInfo.value(QString::fromLatin1(VXNetworkErrorResponseJSONKey)).toMap(),
              (QVariantMap{{QStringLiteral("error_msg"), QStringLiteral("down")}}));

    server.route("POST", QStringLiteral("/fail-plain"), TestHttpServer::Response::with(502, "", "text/plain"));
    outcome = post(QStringLiteral("/fail-plain"));
    ASSERT_TRUE(outcome->error.has_value());
    // An empty body adds no entry at all, so the key's presence tells whether there was something
    // to parse.
    EXPECT_TRUE(outcome->error->userInfo.isEmpty());

    // A URL that cannot be used fails inside the call, with no task.
    auto refused = std::make_shared<Outcome>();
    // GET would resolve this path against the base URL; POSTJSON wants an absolute address and
    // does not. The success closure can be empty because it is not reached.
    EXPECT_EQ(session->POSTJSON(QStringLiteral("relative/path"), {}, {}, onError(refused)), nullptr);
    EXPECT_TRUE(refused->done);
    EXPECT_EQ(refused->task, nullptr);
}

TEST_F(Session, TimesOutOnThePlatformClockAndCancels)
{
    // Time on this clock moves when the test advances it, so the time-out can be tested to the
    // millisecond without real waiting. It is installed before the request, so that the request's
    // timer is started on it.
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Clock::setInstance(clock);
    auto release = std::make_shared<std::promise<void>>();
    // A shared future can be copied into the route's handler and waited on by several requests, so
    // one set_value() later releases them all.
    std::shared_future<void> released = release->get_future().share();
    server.route("GET", QStringLiteral("/slow"), [released](const TestHttpServer::Request&) {
        released.wait();
        return TestHttpServer::Response::with(200, "late", "text/plain");
    });

    auto outcome = std::make_shared<Outcome>();
    session->GET(server.baseUrl() + QStringLiteral("/slow"), {}, onBody(outcome), onError(outcome));
    // Time may move only once the request is with the server. Otherwise the test could run through
    // the time-out before there is a request in flight.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.requestCount(QStringLiteral("/slow")) == 1; }));
    // One millisecond short of the limit nothing may happen. The single millisecond further down
    // must then end the request, which pins the limit from both sides.
    clock->advanceMs(VXNetworkManager::kTimeoutMs - 1);
    testsupport::processPendingEvents();
    EXPECT_FALSE(outcome->done);
    clock->advanceMs(1);
    wait(*outcome);
    ASSERT_TRUE(outcome->error.has_value());
    EXPECT_EQ(outcome->error->code, VXNetworkError::kTimedOut);

    auto cancelled = std::make_shared<Outcome>();
    const VXNetworkTaskPtr task =
        session->GET(server.baseUrl() + QStringLiteral("/slow"), {}, onBody(cancelled), onError(cancelled));
    // The count is 2 because the request that timed out reached the same route.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.requestCount(QStringLiteral("/slow")) == 2; }));
    // Cancelling is reported through the failure closure with its own code, so each request still
    // ends with a closure.
    task->cancel();
    wait(*cancelled);
    ASSERT_TRUE(cancelled->error.has_value());
    EXPECT_EQ(cancelled->error->code, VXNetworkError::kCancelled);
    EXPECT_EQ(cancelled->calls, 1);

    // Lets the held replies go and runs the clock past the limit once more. A late reply or a
    // timer left running would now call a closure a second time.
    release->set_value();
    clock->advanceMs(VXNetworkManager::kTimeoutMs);
    testsupport::processPendingEvents();
    EXPECT_EQ(outcome->calls, 1) << "exactly one closure per request";
    // The clock is shared by the whole process, so it is taken out again before other tests run.
    platform::Clock::setInstance(nullptr);
}

TEST_F(Session, ASessionThatGoesWithARequestInFlightEndsItOnce)
{
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    server.route("GET", QStringLiteral("/slow"), [released](const TestHttpServer::Request&) {
        released.wait();
        return TestHttpServer::Response::with(200, "late", "text/plain");
    });
    auto outcome = std::make_shared<Outcome>();
    // A session of its own, so that it can be dropped while the fixture's session and server stay.
    auto going = std::make_shared<VXNetworkManager>(configuration());
    const VXNetworkTaskPtr task =
        going->GET(server.baseUrl() + QStringLiteral("/slow"), {}, onBody(outcome), onError(outcome));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.requestCount(QStringLiteral("/slow")) == 1; }));
    // The closures hold the outcome and not the session, so this gives up the test's one reference
    // while the server is still holding the reply.
    going.reset();
    testsupport::processPendingEvents();
    // The reply is released after the session has gone, so it arrives with no session to receive
    // it.
    release->set_value();
    testsupport::processPendingEvents();
    EXPECT_LE(outcome->calls, 1) << "at most one closure, and none that reaches a session that is gone";
    // The failure closure may run or not when its session goes. If it does, the reason has to be
    // cancellation.
    if (outcome->error) {
        EXPECT_EQ(outcome->error->code, VXNetworkError::kCancelled);
    }
    // A caller may keep its task longer than the session. Cancelling it then must be harmless and
    // must not run another closure.
    task->cancel();
    testsupport::processPendingEvents();
    EXPECT_LE(outcome->calls, 1);
}

TEST_F(Session, CallsFromAnotherThreadCompleteOnTheMainThread)
{
    server.route("GET", QStringLiteral("/ok"), TestHttpServer::Response::with(200, "ok", "text/plain"));
    auto outcome = std::make_shared<Outcome>();
    std::thread caller(
        [&] { session->GET(server.baseUrl() + QStringLiteral("/ok"), {}, onBody(outcome), onError(outcome)); });
    // Joined before the event loop turns, so GET has to return without help from the main thread;
    // a call that waited for it would hang here. The join also keeps the captured references valid
    // for the thread's whole life.
    caller.join();
    wait(*outcome);
    EXPECT_EQ(outcome->body, QByteArray("ok"));
    EXPECT_TRUE(outcome->onMainThread);
}

TEST_F(Session, AuthorizationGoesOnlyToTheAccountService)
{
    // A second server on the same host differs from the first in its port, which is enough to make
    // it another origin.
    TestHttpServer other;
    ASSERT_TRUE(other.start());
    for (TestHttpServer* target : {&server, &other}) {
        // Both servers have the same path, so a difference in the header comes from the origin.
        target->route("GET", QStringLiteral("/vxuserauthdb/x"), TestHttpServer::Response::with(200, "", "text/plain"));
    }
    // Gives the header the target received, or nullopt when there was none, so an absent header is
    // not confused with an empty one. Clearing first makes the count of one refer to this request.
    auto headerAt = [this](TestHttpServer& target) {
        target.clearRequests();
        auto outcome = std::make_shared<Outcome>();
        session->GET(target.baseUrl() + QStringLiteral("/vxuserauthdb/x"), {}, onBody(outcome), onError(outcome));
        wait(*outcome);
        const auto requests = target.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? std::optional<QByteArray>()
               : requests[0].headers.contains("authorization")
                   ? std::optional<QByteArray>(requests[0].headers.value("authorization"))
                   : std::nullopt;
    };
    EXPECT_EQ(headerAt(server), std::nullopt) << "the session starts with an empty value, which is not sent";
    session->setToken(QStringLiteral("ENCRYPTED"));
    EXPECT_EQ(headerAt(server), QByteArray("ENCRYPTED"));
    EXPECT_EQ(headerAt(other), std::nullopt) << "another port is another service";
    // A null token takes the header away again, as at sign-out, without a new session.
    session->setToken(QString());
    EXPECT_EQ(headerAt(server), std::nullopt);

    // The rule itself, for the addresses a deployment uses.
    VXNetworkConfiguration production;
    production.authorizationOrigin = QUrl(QStringLiteral("https://account.example/vxuserauthdb"));
    production.feedbackOrigin = QUrl(QStringLiteral("https://feedback.example/vxuserauthdb"));
    VXNetworkManager productionSession(production);
    productionSession.setToken(QStringLiteral("ENCRYPTED"));
    // Scheme, host and port decide, and the path does not: "/other" still carries the header. The
    // host's case is ignored and 443 is the default for HTTPS, so both spellings match. Port 8443,
    // plain HTTP, or a host that merely begins with the right name does not. The feedback origin
    // follows the same rule.
    const std::pair<const char*, bool> cases[] = {
        {"https://account.example/vxuserauthdb/Vocta/x", true},
        {"https://ACCOUNT.example:443/other", true},
        {"http://account.example/vxuserauthdb/Vocta/x", false},
        {"https://account.example:8443/x", false},
        {"https://manifests.example/device_upgrade_X.json", false},
        {"https://account.example.evil/x", false},
        {"https://feedback.example/vxuserauthdb/Vocta/f", true},
        {"http://feedback.example/vxuserauthdb", false},
        {"https://feedback.example:8443/x", false},
    };
    for (const auto& [url, carries] : cases) {
        EXPECT_EQ(productionSession.carriesAuthorization(QUrl(QString::fromLatin1(url))), carries) << url;
    }
    // In production a plain-HTTP account address never gets it.
    VXNetworkConfiguration plain = production;
    // Scheme, host and port match the configured origin exactly here, so the refusal comes from
    // plain HTTP alone.
    plain.authorizationOrigin = QUrl(QStringLiteral("http://account.example/vxuserauthdb"));
    VXNetworkManager plainSession(plain);
    plainSession.setToken(QStringLiteral("ENCRYPTED"));
    EXPECT_FALSE(plainSession.carriesAuthorization(QUrl(QStringLiteral("http://account.example/x"))));
}

TEST_F(Session, LogLineRedactsCredentialsAndLoggingStaysOff)
{
    // The line shows the address as it would be requested, with the path resolved against the base
    // URL and the parameters added.
    EXPECT_EQ(session->logURL(QStringLiteral("path"), QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}),
              server.baseUrl() + QStringLiteral("/api/path?a=1&b=2"));
    // The names stay in the line and the values are replaced, so a log still shows which
    // parameters were sent.
    EXPECT_EQ(session->logURL(QStringLiteral("p"), QVariantMap{{QStringLiteral("accountJson"), QStringLiteral("AB")},
                                                               {QStringLiteral("token"), QStringLiteral("t")}}),
              server.baseUrl() + QStringLiteral("/api/p?accountJson=<redacted>&token=<redacted>"));
    // List entries have no names that could be checked for credentials, and they are left out of
    // the line entirely.
    EXPECT_EQ(session->logURL(QStringLiteral("p"), QVariantList{1, 2}), server.baseUrl() + QStringLiteral("/api/p"));
    // Asking for logging has no effect: the session still reports it as off.
    session->openLog(true);
    EXPECT_FALSE(session->isOpenLog());
}

// A reachability source controlled by the test: change() plays the part of the system reporting a
// new network state.
class FakeReachability final : public platform::NetworkReachability {
public:
    std::int64_t currentStatus() const override { return status; }
    // Reports the current status at once, as well as later changes. This is why the watch test
    // sees -1 before it has changed anything.
    void startMonitoring(Handler newHandler) override
    {
        handler = std::move(newHandler);
        handler(status);
    }
    // The status is stored before the handler runs, so currentStatus() already agrees when it is
    // asked from inside the handler. startMonitoring() must have been called first to supply that
    // handler.
    void change(std::int64_t newStatus)
    {
        status = newStatus;
        handler(status);
    }
    std::int64_t status = kUnknown;
    Handler handler;
};

TEST_F(Session, ReachabilityWatch)
{
    auto monitor = std::make_shared<FakeReachability>();
    VXNetworkConfiguration configuration;
    configuration.reachability = monitor;
    VXNetworkManager watched(configuration);
    // The source would already answer -1, but the session reports 0 until a watch is set up:
    // having a source configured does not start it.
    EXPECT_EQ(watched.networkReachabilityStatus(), 0);
    EXPECT_FALSE(watched.connectionRequired()) << "no watch configured yet";

    std::vector<std::int64_t> seen;
    watched.configReachabilityStatusChangeBlock([&seen](std::int64_t status) { seen.push_back(status); });
    EXPECT_TRUE(watched.isReachability());
    // The first report has come in during the set-up call, so the status is unknown (-1) right
    // away, without waiting for a change.
    EXPECT_EQ(watched.networkReachabilityStatus(), -1);
    EXPECT_TRUE(watched.connectionRequired()) << "unknown counts as possibly reachable";
    monitor->change(platform::NetworkReachability::kNotReachable);
    EXPECT_FALSE(watched.connectionRequired());
    monitor->change(platform::NetworkReachability::kReachableViaWiFiOrEthernet);
    // Each report reaches the block once and in order: -1 from the start of the watch, 0 for not
    // reachable, 2 for Wi-Fi or Ethernet.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{-1, 0, 2}));
}

TEST_F(Session, RegionProbeReadsTheCountryOfThePublicAddress)
{
    struct Case {
        const char* name;
        QByteArray echo;
        QByteArray geolocation;
        bool inChina;
        bool geolocationAsked;
    };
    // The line break after the first address has to be trimmed before it goes into the next URL.
    // The country is compared exactly, so "cn" is not China. An echo that is not an IP address
    // must stop the probe, since its text would become part of a path.
    const Case cases[] = {
        {"China", "203.0.113.7\n", R"({"country":"CN"})", true, true},
        {"lower case", "203.0.113.7", R"({"country":"cn"})", false, true},
        {"no country", "203.0.113.7", R"({"city":"x"})", false, true},
        {"not JSON", "203.0.113.7", "<html>", false, true},
        {"not an address", "../../admin", R"({"country":"CN"})", false, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        server.clearRequests();
        server.route("GET", QStringLiteral("/ip"), TestHttpServer::Response::with(200, entry.echo, "text/plain"));
        // The path shows how the second address is built: the geolocation base, the echoed
        // address, then "/json".
        server.route("GET", QStringLiteral("/geo/203.0.113.7/json"),
                     TestHttpServer::Response::with(200, entry.geolocation, "application/json"));
        VXNetworkConfiguration configuration;
        configuration.publicIPEchoURL = QUrl(server.baseUrl() + QStringLiteral("/ip"));
        configuration.geolocationBaseURL = QUrl(server.baseUrl() + QStringLiteral("/geo/"));
        // Creating the session is enough to start the probe; no call is needed.
        VXNetworkManager probing(configuration);
        // One request for the echo, and a second for the country if the echo was an address.
        const int expectedRequests = entry.geolocationAsked ? 2 : 1;
        ASSERT_TRUE(
            testsupport::processEventsUntil([&] { return server.requests().size() == size_t(expectedRequests); }));
        // A positive answer is waited for, up to 5 seconds. A negative one cannot be, since the
        // flag is false from the start, so the loop turns for 200 ms to give a wrong answer time
        // to appear.
        testsupport::processEventsUntil([&] { return probing.inChina(); }, entry.inChina ? 5000 : 200);
        EXPECT_EQ(probing.inChina(), entry.inChina);
        for (const auto& request : server.requests()) {
            EXPECT_FALSE(request.headers.contains("authorization"));
        }
    }
    // Without both addresses configured nothing is sent.
    server.clearRequests();
    // With the echo address alone the country could not be looked up, so the probe does not even
    // send its first request.
    VXNetworkConfiguration half;
    half.publicIPEchoURL = QUrl(server.baseUrl() + QStringLiteral("/ip"));
    VXNetworkManager quiet(half);
    testsupport::processPendingEvents();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Session, SettingsPickTheEnvironmentsAddresses)
{
    // The test base has no trailing slash and the production base has one, so both forms are
    // covered by the checks below.
    platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{
        {QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting), QStringLiteral("http://test.example:8080")},
        {QLatin1String(VXNetworkConfiguration::kProductionBaseUrlSetting), QStringLiteral("https://www.example/")},
        {QLatin1String(VXNetworkConfiguration::kAccountServiceBaseUrlSetting),
         QStringLiteral("http://account.example/vxuserauthdb")},
        {QLatin1String(VXNetworkConfiguration::kFeedbackServiceBaseUrlSetting),
         QStringLiteral("https://feedback.example/vxuserauthdb")}});
    const VXNetworkConfiguration test = VXNetworkConfiguration::fromServiceSettings(true);
    // A slash is added to the configured address, so that relative paths resolve beneath it.
    EXPECT_EQ(test.baseURL, QUrl(QStringLiteral("http://test.example:8080/")));
    EXPECT_EQ(test.authorizationOrigin, QUrl(QStringLiteral("http://account.example/vxuserauthdb")));
    const VXNetworkConfiguration production = VXNetworkConfiguration::fromServiceSettings(false);
    EXPECT_EQ(production.baseURL, QUrl(QStringLiteral("https://www.example/")));
    EXPECT_TRUE(production.authorizationOrigin.isEmpty()) << "plain HTTP is refused outside the test environment";
    // The feedback address is one setting for both environments.
    EXPECT_EQ(test.feedbackOrigin, QUrl(QStringLiteral("https://feedback.example/vxuserauthdb")));
    EXPECT_EQ(production.feedbackOrigin, test.feedbackOrigin);

    // The shared session reads the environment switch at each request.
    const QString switchKey = QLatin1String(KestrovaConfig::kDebugOrReleaseDefault);
    // The switch is set before the shared session is asked for; true selects the test environment.
    platform::UserDefaults::standard().setBool(switchKey, true);
    // Drops a shared session left by earlier code, so that the next sessionManager() call makes
    // one that uses the settings above.
    VXNetworkManager::setSessionManager(nullptr);
    const auto shared = VXNetworkManager::sessionManager();
    EXPECT_EQ(shared->configuration().baseURL, QUrl(QStringLiteral("http://test.example:8080/")));
    EXPECT_EQ(shared->logURL(QStringLiteral("manifest.json"), {}),
              QStringLiteral("http://test.example:8080/manifest.json"));
    EXPECT_TRUE(shared->allowsAddress(QUrl(QStringLiteral("http://test.example:8080/x"))));
    // Nothing is told to the session about this change. The checks below pass because it reads the
    // switch again each time it is asked.
    platform::UserDefaults::standard().setBool(switchKey, false);
    EXPECT_EQ(VXNetworkManager::sessionManager(), shared) << "one session for both environments";
    EXPECT_EQ(shared->configuration().baseURL, QUrl(QStringLiteral("https://www.example/")));
    EXPECT_EQ(shared->logURL(QStringLiteral("manifest.json"), {}), QStringLiteral("https://www.example/manifest.json"));
    EXPECT_FALSE(shared->allowsAddress(QUrl(QStringLiteral("http://test.example:8080/x"))))
        << "plain HTTP is refused from the moment production is on";
    // Both are shared by the process: without this, later tests would get a session and settings
    // that point at the addresses used here.
    VXNetworkManager::setSessionManager(nullptr);
    platform::ServiceSettings::instance().setValuesForTesting({});
}

} // namespace
