#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

// A real HTTP server on 127.0.0.1 (an ephemeral port) standing in for the maker's web services.
//
// Tests declare routes by method and exact path; each answers with a status, a body and headers,
// optionally after a delay, or drops the connection in the middle of its body. Requests without
// a route get 404. Every request is captured (method, path, query, headers, body) in arrival
// order, so a test asserts what the application really sent.
//
//   testsupport::TestHttpServer server;
//   server.route("GET", "/banner/home_banner.json", Response::with(200, json, "application/json"));
//   ASSERT_TRUE(server.start());
//   QUrl url = server.url("/banner/home_banner.json");
//
// Threads: route()/clear() from any thread (a route may change while the server runs);
// handlers run on the server's threads; the object must outlive nothing that it serves.
class TestHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        QMap<QByteArray, QByteArray> headers;
        int delayMs = 0;             // real time waited before answering (keep it short)
        bool dropConnection = false; // send the headers and part of the body, then close
        // Send the body over and over without end, announcing no length (chunked), until the
        // client hangs up or the server stops; an empty body counts as one zero byte.
        bool endless = false;
        // Send the body once (chunked, no length), then nothing more until the client hangs up or
        // the server stops: a download that is under way for as long as the test needs.
        bool stall = false;

        static Response with(int status, QByteArray body, QByteArray contentType = "application/octet-stream")
        {
            Response response;
            response.status = status;
            response.body = std::move(body);
            response.contentType = std::move(contentType);
            return response;
        }
    };
    // One part of a "multipart/form-data" body.
    struct Part {
        QByteArray content;
        QString fileName; // empty for a text field
        QByteArray contentType;
    };
    // Computes the answer from the request (for replies that depend on it).
    struct Request {
        QByteArray method;
        QString path;                         // percent-decoded
        QString target;                       // the request target as sent: path and query, still percent-encoded
        QMap<QString, QString> query;         // query items and the fields of a form-encoded body
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QMap<QString, Part> parts; // by field name, for a multipart body
    };
    using Handler = std::function<Response(const Request& request)>;

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Binds to 127.0.0.1 on a free port and starts serving; false when it could not.
    bool start();
    void stop();
    bool isRunning() const;
    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" and an address on it.
    QString baseUrl() const;
    QUrl url(const QString& pathAndQuery) const;

    void route(const QByteArray& method, const QString& path, Response response);
    void route(const QByteArray& method, const QString& path, Handler handler);
    void clearRoutes();

    std::vector<Request> requests() const;
    // Number of captured requests for `path` (any method).
    int requestCount(const QString& path) const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
};

} // namespace testsupport
