#pragma once

#include "support/server/TestHttpServer.h"

#include <QJsonObject>
#include <QString>

#include <mutex>
#include <vector>

namespace testsupport {

// The product-catalogue service on 127.0.0.1: POST "/api/v1?rpc_method=<method>" with a JSON body
// whose "req_body" is the Base64 of a protobuf request. The home-page method answers with a
// catalogue for the requested language ({"error_code":0,"error_msg":"","data":<Base64>}); an
// unknown method gets error_code 404, a request that does not decode error_code 400. Every call
// is recorded with its decoded request.
//
// Threads: handlers run on the server's threads; the rest from the test's thread.
class LoopbackCatalogueService {
public:
    struct Call {
        QString method;
        QJsonObject body;
        bool requestDecoded = false;
        QString lang; // the home-page request's language
    };

    LoopbackCatalogueService();
    // The server's threads answer from the members below it: they stop before those go.
    ~LoopbackCatalogueService() { server_.stop(); }

    bool start() { return server_.start(); }
    TestHttpServer& server() { return server_; }
    // The domain as a deployment would configure it: "127.0.0.1:<port>" (no scheme).
    QString domain() const { return QStringLiteral("127.0.0.1:%1").arg(server_.port()); }
    std::vector<Call> calls() const;

    // The catalogue served for `lang`: one category named after the language with two products.
    static QByteArray homePageFor(const QString& lang);

private:
    TestHttpServer server_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

} // namespace testsupport
