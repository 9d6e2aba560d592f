/*
 * Runs an httplib server on a background thread and answers from a table of handlers that tests
 * fill in. Each request is converted to Qt types, recorded, matched by method and path, and passed
 * to its handler, whose Response decides how the body is sent. Routes and captured requests share
 * one mutex, because tests read and change them while server threads use them. stop() ends the
 * long-running bodies and joins the thread before the state goes away.
 */
#include "support/server/TestHttpServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace testsupport {

// Keeps the httplib types out of the header. `mutex` guards `routes` and `requests`; `stopping` is
// atomic because body providers poll it without the lock.
struct TestHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::pair<QByteArray, QString>, Handler> routes;
    std::vector<Request> requests;
    std::atomic<bool> stopping{false};

    void serve(const httplib::Request& in, httplib::Response& out)
    {
        Request request;
        request.method = QByteArray::fromStdString(in.method);
        request.path = QString::fromStdString(in.path);
        request.target = QString::fromStdString(in.target);
        // A repeated name keeps its last value: "a=1&a=2" gives "2".
        for (const auto& [name, value] : in.params) {
            request.query.insert(QString::fromStdString(name), QString::fromStdString(value));
        }
        for (const auto& [name, value] : in.headers) {
            // Header names are case-insensitive in HTTP; lower-casing gives tests one spelling to
            // look up.
            request.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
        }
        request.body = QByteArray::fromStdString(in.body);
        for (const auto& [name, file] : in.files) {
            request.parts.insert(QString::fromStdString(name),
                                 Part{QByteArray::fromStdString(file.content), QString::fromStdString(file.filename),
                                      QByteArray::fromStdString(file.content_type)});
        }

        Handler handler;
        {
            // The handler is copied out and runs after the lock is released, so it may itself call
            // route() or requests(), and a slow one does not block other requests. Requests
            // without a route are recorded too.
            std::lock_guard lock(mutex);
            requests.push_back(request);
            const auto found = routes.find({request.method, request.path});
            if (found != routes.end()) {
                handler = found->second;
            }
        }
        if (!handler) {
            out.status = 404;
            out.set_content("not found", "text/plain");
            return;
        }
        const Response response = handler(request);
        // The wait comes after the handler has run and occupies this connection's server thread.
        if (response.delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(response.delayMs));
        }
        out.status = response.status;
        for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it) {
            out.set_header(it.key().toStdString(), it.value().toStdString());
        }
        // When several flags are set, `endless` wins over `stall`, and `stall` over
        // `dropConnection`.
        if (response.endless) {
            const std::string body = response.body.isEmpty() ? std::string(1, '\0') : response.body.toStdString();
            // httplib calls the provider again as long as it returns true; false ends the
            // transfer. It runs after serve() has returned, hence the copy of the body in the
            // capture.
            out.set_chunked_content_provider(response.contentType.toStdString(),
                                             [this, body](size_t, httplib::DataSink& sink) {
                                                 return !stopping.load() && sink.write(body.data(), body.size());
                                             });
            return;
        }
        if (response.stall) {
            const std::string body = response.body.isEmpty() ? std::string(1, '\0') : response.body.toStdString();
            // A shared flag, because std::function may copy the lambda and its captures are const;
            // all copies then see that the body has gone out.
            auto sent = std::make_shared<bool>(false);
            out.set_chunked_content_provider(response.contentType.toStdString(),
                                             [this, body, sent](size_t, httplib::DataSink& sink) {
                                                 if (!*sent) {
                                                     *sent = true;
                                                     return sink.write(body.data(), body.size());
                                                 }
                                                 // Returning true without writing keeps the response
                                                 // open. The pause stops this from becoming a busy
                                                 // loop, and stop() is noticed within about 5 ms.
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                                 return !stopping.load() && sink.is_writable();
                                             });
            return;
        }
        if (response.dropConnection) {
            // Announce the whole body, write the first half and then fail: the server closes
            // the connection in the middle of the transfer.
            const std::string body = response.body.toStdString();
            // The announced length exceeds the body by 16, so the client always sees a short
            // transfer. A 100-byte body announces 116 and sends 50; the next call has offset 50
            // and fails. An empty body fails at once.
            out.set_content_provider(body.size() + 16, response.contentType.toStdString(),
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0 && !body.empty()) {
                                             sink.write(body.data(), body.size() / 2);
                                             return true;
                                         }
                                         return false;
                                     });
            return;
        }
        out.set_content(response.body.toStdString(), response.contentType.toStdString());
    }
};

TestHttpServer::TestHttpServer() : impl_(std::make_unique<Impl>())
{
    auto serve = [this](const httplib::Request& in, httplib::Response& out) { impl_->serve(in, out); };
    // The patterns match every path, leaving the choice to `routes`. Methods not registered here,
    // such as PATCH, do not reach serve() and are not recorded.
    impl_->server.Get(".*", serve);
    impl_->server.Post(".*", serve);
    impl_->server.Put(".*", serve);
    impl_->server.Delete(".*", serve);
    // One request per connection, so an idle kept-alive client does not hold a server thread.
    impl_->server.set_keep_alive_max_count(1);
}

TestHttpServer::~TestHttpServer()
{
    stop();
}

// Binding happens before the thread starts, so port_ is known by the time anything is served. The
// loop then waits up to 500 × 2 ms, about a second, for the listener to come up.
bool TestHttpServer::start()
{
    if (isRunning()) {
        return true;
    }
    const int port = impl_->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        return false;
    }
    port_ = static_cast<std::uint16_t>(port);
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    for (int attempt = 0; attempt < 500 && !impl_->server.is_running(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return impl_->server.is_running();
}

// Does nothing when no thread is running, so the destructor may follow an explicit stop(). Not to
// be called from a handler: join() would wait for that same handler.
void TestHttpServer::stop()
{
    if (impl_->thread.joinable()) {
        // Set before the join so that endless and stalled bodies finish instead of holding it up.
        impl_->stopping = true;
        impl_->server.stop();
        impl_->thread.join();
    }
}

bool TestHttpServer::isRunning() const
{
    return impl_->server.is_running();
}

// The port is 0 until start() has bound one, so ask for addresses after that.
QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QUrl TestHttpServer::url(const QString& pathAndQuery) const
{
    // Plain concatenation: `pathAndQuery` has to begin with "/", or it runs into the port number.
    return QUrl(baseUrl() + pathAndQuery);
}

void TestHttpServer::route(const QByteArray& method, const QString& path, Response response)
{
    route(method, path, [response](const Request&) { return response; });
}

void TestHttpServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    std::lock_guard lock(impl_->mutex);
    // A second route for the same method and path replaces the first. The path is compared whole,
    // without the query, so "/a" does not cover "/a/b".
    impl_->routes[{method.toUpper(), path}] = std::move(handler);
}

void TestHttpServer::clearRoutes()
{
    std::lock_guard lock(impl_->mutex);
    // A handler already running finishes on its own copy; later requests get 404.
    impl_->routes.clear();
}

std::vector<TestHttpServer::Request> TestHttpServer::requests() const
{
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, which stays valid while the server goes on recording.
    return impl_->requests;
}

int TestHttpServer::requestCount(const QString& path) const
{
    std::lock_guard lock(impl_->mutex);
    int count = 0;
    for (const Request& request : impl_->requests) {
        // Compares the decoded path without its query, so "/a?x=1" counts for "/a".
        count += request.path == path ? 1 : 0;
    }
    return count;
}

void TestHttpServer::clearRequests()
{
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}

} // namespace testsupport
