#pragma once

#include "support/server/TestHttpServer.h"

#include <QJsonObject>
#include <QString>

#include <mutex>
#include <vector>

namespace testsupport {

// The firmware-configuration service on 127.0.0.1: POST "/v3/firmware/devices/<pid>" and
// "/v3/firmware/models/<name>" with a signed JSON body {"content", "timestamp", "signature"}.
// The service checks every signature with its own key (Qt's HMAC, not the client's); a request
// whose body is not signed right gets {"code": 401, "msg": "signature mismatch"}. Otherwise it
// answers what the test set for that product id or model name (the path as decoded), else 404.
// Every request is recorded, with its path as sent.
//
// Threads: handlers run on the server's threads; the rest from the test's thread.
class LoopbackFirmwareConfigService {
public:
    // The key tests configure on both sides: 32 lower-case hexadecimal characters.
    static inline constexpr char kSigningKey[] = "5f0c2b9e7a41d3866e0b1fa4c27d9e30";
    static inline constexpr char kDevicesPath[] = "/v3/firmware/devices/";
    static inline constexpr char kModelsPath[] = "/v3/firmware/models/";

    struct Call {
        QString path;   // decoded
        QString target; // as sent
        QJsonObject body;
        bool signatureValid = false;
    };

    explicit LoopbackFirmwareConfigService(QString signingKey = QString::fromLatin1(kSigningKey));
    // The server's threads answer from the members below it: they stop before those go.
    ~LoopbackFirmwareConfigService() { server_.stop(); }

    bool start() { return server_.start(); }
    TestHttpServer& server() { return server_; }
    QString baseUrl() const { return server_.baseUrl(); }

    void answerDevice(const QString& pid, TestHttpServer::Response response);
    void answerModel(const QString& name, TestHttpServer::Response response);
    // A JSON reply with status 200.
    static TestHttpServer::Response json(const QJsonObject& reply);
    // The envelope {"code": 0, "msg": "success", "data": data}.
    static QJsonObject success(const QJsonObject& data);

    std::vector<Call> calls() const;
    // Whether `body` carries a right signature under `key`.
    static bool isSigned(const QJsonObject& body, const QString& key);

private:
    void answer(const QString& path, TestHttpServer::Response response);

    QString signingKey_;
    TestHttpServer server_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

} // namespace testsupport
