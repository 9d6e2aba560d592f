// Sessions that go while their requests are in flight, at many points of those requests' lives: before they are
// sent, while the server is answering, while a body streams in, and from inside one of their own closures. Run
// under AddressSanitizer, a session that leaves something behind that still reaches it is a use after free.
#include "cloud/http/VXNetworkManager.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using testsupport::TestHttpServer;

namespace {

// How often a request's closures ran.
struct Calls {
    int count = 0;
};

// When, in a round, the session goes.
enum class Teardown {
    BeforeTheLoopRuns, // its requests are still queued
    AfterSomeTurns,    // a number of turns of the main loop
    InsideAClosure,    // the first closure that runs drops the last reference
};

class SessionTeardown : public ::testing::Test {
protected:
    SessionTeardown()
    {
        server.route("GET", QStringLiteral("/fast"), TestHttpServer::Response::with(200, "ok", "text/plain"));
        auto slow = TestHttpServer::Response::with(200, "late", "text/plain");
        slow.delayMs = 2;
        server.route("GET", QStringLiteral("/slow"), slow);
        auto dropped = TestHttpServer::Response::with(200, QByteArray(8192, 'x'), "application/octet-stream");
        dropped.dropConnection = true;
        server.route("GET", QStringLiteral("/drop"), dropped);
        // A body that takes a number of turns of the main loop to arrive.
        server.route("GET", QStringLiteral("/large"),
                     TestHttpServer::Response::with(200, QByteArray(256 * 1024, 'y'), "application/octet-stream"));
        server.route("POST", QStringLiteral("/api/form"),
                     TestHttpServer::Response::with(200, "{}", "application/json"));
        server.route("POST", QStringLiteral("/api/upload"),
                     TestHttpServer::Response::with(200, "{}", "application/json"));
        server.route("POST", QStringLiteral("/json"),
                     TestHttpServer::Response::with(200, "{\"error_code\":0}", "application/json"));
        server.route("GET", QStringLiteral("/echo"), TestHttpServer::Response::with(200, "127.0.0.1", "text/plain"));
        server.route("GET", QStringLiteral("/geo/127.0.0.1/json"),
                     TestHttpServer::Response::with(200, "{\"country\":\"CN\"}", "application/json"));
        EXPECT_TRUE(server.start());
    }

    VXNetworkConfiguration configuration() const
    {
        VXNetworkConfiguration configuration;
        configuration.baseURL = QUrl(server.baseUrl() + QStringLiteral("/api/"));
        configuration.testEnvironment = true;
        // The region probe runs on the session's second access manager.
        configuration.publicIPEchoURL = QUrl(server.baseUrl() + QStringLiteral("/echo"));
        configuration.geolocationBaseURL = QUrl(server.baseUrl() + QStringLiteral("/geo"));
        return configuration;
    }

    testsupport::Sandbox sandbox;
    TestHttpServer server;
};

} // namespace

TEST_F(SessionTeardown, ASessionGoingAtAnyPointOfItsRequestsLeavesNothingBehind)
{
    constexpr int kRounds = 300;
    constexpr int kRequests = 6;
    std::mt19937 random(20261217);
    std::vector<std::shared_ptr<Calls>> calls;
    std::vector<VXNetworkTaskPtr> tasks;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        auto session = std::make_shared<VXNetworkManager>(configuration());
        const auto teardown = static_cast<Teardown>(random() % 3);
        // The closures of this round: each counts its run; in a round that ends inside a closure, the first to run
        // drops the session.
        auto holder = std::make_shared<std::shared_ptr<VXNetworkManager>>(session);
        const auto counting = [&](const std::shared_ptr<Calls>& counter) {
            return std::make_pair(
                [counter, holder, teardown](const VXNetworkTaskPtr&, const QByteArray&) {
                    ++counter->count;
                    if (teardown == Teardown::InsideAClosure) holder->reset();
                },
                [counter, holder, teardown](const VXNetworkTaskPtr&, const VXNetworkError&) {
                    ++counter->count;
                    if (teardown == Teardown::InsideAClosure) holder->reset();
                });
        };
        for (int request = 0; request < kRequests; ++request) {
            auto counter = std::make_shared<Calls>();
            calls.push_back(counter);
            auto [success, failure] = counting(counter);
            VXNetworkTaskPtr task;
            switch (random() % 6) {
                case 0:
                    task = session->GET(server.baseUrl() + QStringLiteral("/fast"), {{"a", 1}}, success, failure);
                    break;
                case 1:
                    task = session->GET(server.baseUrl() + QStringLiteral("/slow"), {}, success, failure);
                    break;
                case 2:
                    task = session->GET(server.baseUrl() + QStringLiteral("/drop"), {}, success, failure);
                    break;
                case 3:
                    task = session->GET(server.baseUrl() + QStringLiteral("/large"), {}, success, failure);
                    break;
                case 4:
                    task = session->POST(
                        QStringLiteral("upload"), {{"name", "x"}},
                        [](VXMultipartFormData& form) {
                            form.appendPartWithFormData(QByteArray(2048, 'z'), QStringLiteral("file"));
                        },
                        success, failure);
                    break;
                default:
                    task = session->POSTJSON(
                        server.baseUrl() + QStringLiteral("/json"), QJsonObject{{"k", 1}},
                        [counter, holder, teardown](const VXNetworkTaskPtr&, const VXResponseObject&) {
                            ++counter->count;
                            if (teardown == Teardown::InsideAClosure) holder->reset();
                        },
                        failure);
                    break;
            }
            // Some callers keep their task and cancel it later, after the session has gone.
            if (task && random() % 2 == 0) tasks.push_back(task);
        }
        session.reset();
        switch (teardown) {
            case Teardown::BeforeTheLoopRuns:
                holder->reset();
                break;
            case Teardown::AfterSomeTurns: {
                const int turns = static_cast<int>(random() % 40);
                for (int turn = 0; turn < turns; ++turn) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                }
                holder->reset();
                break;
            }
            case Teardown::InsideAClosure:
                // Ends once a closure has dropped it.
                testsupport::processEventsUntil([&] { return *holder == nullptr; }, 2000);
                holder->reset();
                break;
        }
        testsupport::processPendingEvents();
        if (round % 10 == 9) {
            for (const VXNetworkTaskPtr& task : tasks) task->cancel();
            tasks.clear();
            testsupport::processPendingEvents();
        }
    }
    for (const VXNetworkTaskPtr& task : tasks) task->cancel();
    testsupport::processPendingEvents();
    for (const auto& counter : calls) EXPECT_LE(counter->count, 1) << "one end per request at most";
}
