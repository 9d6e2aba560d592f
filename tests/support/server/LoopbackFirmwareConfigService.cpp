/*
 * Serves signed POST requests with replies fixed per path. answerDevice() and answerModel() both
 * end in answer(), whose handler checks the signature, records the call under mutex_ and then
 * picks the reply. The handlers capture `this`, so the server has to stop before the members they
 * use are destroyed.
 */
#include "support/server/LoopbackFirmwareConfigService.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include <cmath>

namespace testsupport {

LoopbackFirmwareConfigService::LoopbackFirmwareConfigService(QString signingKey) : signingKey_(std::move(signingKey)) {}

// Recomputes the HMAC-SHA256 over the content followed directly by the decimal timestamp and
// compares the Base64 texts. Content "abcdefgh12345678" with timestamp 1700 is signed as
// "abcdefgh123456781700".
bool LoopbackFirmwareConfigService::isSigned(const QJsonObject& body, const QString& key)
{
    static const QRegularExpression content(QStringLiteral("^[0-9a-zA-Z]{16}$"));
    const QJsonValue text = body.value(QStringLiteral("content"));
    const QJsonValue timestamp = body.value(QStringLiteral("timestamp"));
    const QJsonValue signature = body.value(QStringLiteral("signature"));
    // isDouble() holds for any JSON number, 1.5 included; the trunc() test rejects that, since
    // toInteger() would turn a fraction into 0. A fourth field fails the size test.
    if (body.size() != 3 || !text.isString() || !content.match(text.toString()).hasMatch() || !timestamp.isDouble() ||
        std::trunc(timestamp.toDouble()) != timestamp.toDouble() || !signature.isString()) {
        return false;
    }
    const QByteArray signedText = text.toString().toUtf8() + QByteArray::number(timestamp.toInteger());
    const QByteArray expected =
        QMessageAuthenticationCode::hash(signedText, key.toUtf8(), QCryptographicHash::Sha256).toBase64();
    return signature.toString().toLatin1() == expected;
}

TestHttpServer::Response LoopbackFirmwareConfigService::json(const QJsonObject& reply)
{
    return TestHttpServer::Response::with(200, QJsonDocument(reply).toJson(QJsonDocument::Compact), "application/json");
}

QJsonObject LoopbackFirmwareConfigService::success(const QJsonObject& data)
{
    return QJsonObject{{QStringLiteral("code"), 0},
                       {QStringLiteral("msg"), QStringLiteral("success")},
                       {QStringLiteral("data"), data}};
}

// `pid` is appended as it stands and matched against the decoded path, so pass "A B", not "A%20B".
void LoopbackFirmwareConfigService::answerDevice(const QString& pid, TestHttpServer::Response response)
{
    answer(QLatin1String(kDevicesPath) + pid, std::move(response));
}

void LoopbackFirmwareConfigService::answerModel(const QString& name, TestHttpServer::Response response)
{
    answer(QLatin1String(kModelsPath) + name, std::move(response));
}

void LoopbackFirmwareConfigService::answer(const QString& path, TestHttpServer::Response response)
{
    // `response` is captured by value and served to every validly signed request until the path is
    // set again.
    server_.route("POST", path, [this, response](const TestHttpServer::Request& request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const bool valid = isSigned(body, signingKey_);
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({request.path, request.target, body, valid});
        }
        if (!valid) {
            // The 401 stands in the JSON only; json() sends it with HTTP status 200.
            return json({{QStringLiteral("code"), 401}, {QStringLiteral("msg"), QStringLiteral("signature mismatch")}});
        }
        return response;
    });
}

std::vector<LoopbackFirmwareConfigService::Call> LoopbackFirmwareConfigService::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

} // namespace testsupport
