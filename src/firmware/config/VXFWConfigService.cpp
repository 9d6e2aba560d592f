#include "firmware/config/VXFWConfigService.h"

#include "cloud/crypto/VXHmacTools.h"
#include "cloud/crypto/VXTimestamp.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/ServiceSettings.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QUrl>

namespace {

// `count` characters from 0-9, a-z, A-Z, drawn from the operating system's cryptographic source.
QString randomContent(unsigned count)
{
    static const QString kCharacters = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString result;
    result.reserve(static_cast<qsizetype>(count));
    QRandomGenerator* generator = QRandomGenerator::system();
    for (unsigned i = 0; i < count; ++i) {
        result.append(
            kCharacters.at(static_cast<qsizetype>(generator->bounded(static_cast<quint32>(kCharacters.size())))));
    }
    return result;
}

constexpr char kDevicesEndpoint[] = "/v3/firmware/devices/";
constexpr char kModelsEndpoint[] = "/v3/firmware/models/";

QString setting(const char* key)
{
    return platform::ServiceSettings::instance().value(QLatin1String(key)).value_or(QString());
}

// `text` as one path segment, or nullopt for the segments that name a folder itself or its parent.
std::optional<QString> pathSegment(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..")) {
        return std::nullopt;
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

VXNetworkError singleError(int code, const char* description)
{
    return VXNetworkError::make(code, QString::fromLatin1(description),
                                QString::fromLatin1(VXFWConfigService::kErrorDomain));
}

// The envelope test both replies pass: an object with "code" 0. Otherwise the fetch's code and
// description for it.
struct Judgement {
    std::optional<VXFWConfigResponse> response;
    int code = 0;
    QString description;
    bool failed() const { return !response; }
};

Judgement judge(const VXResponseObject& reply, int fallbackCode, const char* fallbackDescription)
{
    Judgement judgement;
    std::optional<VXFWConfigResponse> response = VXFWConfigResponse::fromJSON(reply.json);
    if (response && response->code && *response->code == 0) {
        judgement.response = std::move(response);
        return judgement;
    }
    judgement.code = response && response->code
                         ? static_cast<int>(std::clamp<qint64>(*response->code, INT_MIN, INT_MAX))
                         : fallbackCode;
    judgement.description =
        response && !response->msg.isEmpty() ? response->msg : QString::fromLatin1(fallbackDescription);
    return judgement;
}

} // namespace

VXFWConfigServiceSettings VXFWConfigServiceSettings::fromServiceSettings()
{
    return {setting(kTestBaseUrlSetting), setting(kProductionBaseUrlSetting), setting(kTestSigningKeySetting),
            setting(kProductionSigningKeySetting)};
}

VXFWConfigService::VXFWConfigService(std::shared_ptr<VXNetworkManager> session, VXFWConfigServiceSettings settings)
    : session_(std::move(session)), settings_(std::move(settings))
{
}

QString VXFWConfigService::pidText(quint16 productId)
{
    return QStringLiteral("0x%1").arg(productId, 4, 16, QLatin1Char('0'));
}

std::optional<QJsonObject> VXFWConfigService::generateSignature() const
{
    const QString key = KestrovaConfig::isTestMode() ? settings_.testSigningKey : settings_.productionSigningKey;
    const std::int64_t timestamp = VXTimestamp::currentMillisecondTimestamp();
    const QString content = randomContent(kContentLength);
    const QString signature = VXHmacTools::hmacSHA256Base64StringWithString(content + QString::number(timestamp), key);
    if (content.isEmpty() || signature.isEmpty()) {
        return std::nullopt;
    }
    return QJsonObject{{QStringLiteral("content"), content},
                       {QStringLiteral("timestamp"), static_cast<qint64>(timestamp)},
                       {QStringLiteral("signature"), signature}};
}

VXNetworkTaskPtr VXFWConfigService::post(const QString& endpoint, const QString& argument, const char* emptyDescription,
                                         Success success, Failure failure) const
{
    if (argument.isEmpty()) {
        if (failure) {
            failure(nullptr, singleError(-1, emptyDescription));
        }
        return nullptr;
    }
    const bool testEnvironment = KestrovaConfig::isTestMode();
    QString base = testEnvironment ? settings_.testBaseURL : settings_.productionBaseURL;
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    const std::optional<QString> segment = pathSegment(argument);
    const QUrl url(base + endpoint + segment.value_or(QString()));
    if (base.isEmpty() || !segment || !url.isValid() ||
        !VXNetworkConfiguration::isAllowedAddress(url, testEnvironment)) {
        VX_LOG_ERROR("firmware configuration request not sent: %s",
                     base.isEmpty() ? "the service is not configured" : "not a usable address");
        if (failure) {
            failure(nullptr, VXNetworkError::make(VXNetworkError::kBadURL,
                                                  QStringLiteral("firmware configuration address is not usable")));
        }
        return nullptr;
    }
    const std::optional<QJsonObject> body = generateSignature();
    if (!body) {
        VX_LOG_ERROR("firmware configuration request not signed: no signing key for this environment");
        if (failure) {
            failure(nullptr, singleError(-2, "firmware request signature failed"));
        }
        return nullptr;
    }
    return session_->POSTJSON(url.toString(QUrl::FullyEncoded), *body, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXFWConfigService::getProductInfo(const QString& pid, Success success, Failure failure) const
{
    return post(QLatin1String(kDevicesEndpoint), pid, "pid is empty", std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXFWConfigService::getConfigDetail(const QString& name, Success success, Failure failure) const
{
    return post(QLatin1String(kModelsEndpoint), name, "name is empty", std::move(success), std::move(failure));
}

VXNetworkError VXFWConfigService::fetchErrorWithCode(int code, const QString& description)
{
    return VXNetworkError::make(code,
                                description.isEmpty() ? QString::fromLatin1(kFetchFailedDescription) : description,
                                QString::fromLatin1(kFetchErrorDomain));
}

void VXFWConfigService::callFetchFailure(const Failure& failure, const VXNetworkTaskPtr& task, int code,
                                         const QString& description)
{
    if (failure) {
        failure(task, fetchErrorWithCode(code, description));
    }
}

VXFWConfigService::ReplyCheck VXFWConfigService::checkDeviceReply(const VXResponseObject& reply)
{
    ReplyCheck check;
    const auto fail = [&check](int code, const QString& description) {
        check.code = code;
        check.description = description;
        return check;
    };
    const Judgement judgement = judge(reply, -7, "get product info failed");
    if (judgement.failed()) {
        return fail(judgement.code, judgement.description);
    }
    const QJsonValue models = judgement.response->data.value_or(QJsonObject()).value(QLatin1String("models"));
    if (!models.isArray() || models.toArray().isEmpty()) {
        return fail(-3, QStringLiteral("firmware models is empty"));
    }
    const QJsonValue first = models.toArray().first();
    if (!first.isObject()) {
        return fail(-4, QStringLiteral("firmware model data is invalid"));
    }
    const QJsonValue name = first.toObject().value(QLatin1String("name"));
    if (!name.isString() || name.toString().isEmpty()) {
        return fail(-5, QStringLiteral("firmware model name is empty"));
    }
    check.modelName = name.toString();
    return check;
}

VXFWConfigService::ReplyCheck VXFWConfigService::checkModelReply(const VXResponseObject& reply)
{
    ReplyCheck check;
    const Judgement judgement = judge(reply, -8, "get firmware config detail failed");
    if (judgement.failed()) {
        check.code = judgement.code;
        check.description = judgement.description;
        return check;
    }
    if (!judgement.response->data) {
        check.code = -6;
        check.description = QStringLiteral("firmware config detail is invalid");
        return check;
    }
    check.detail = VXFWConfigDetailResponse::fromJSONObject(*judgement.response->data);
    return check;
}

VXNetworkTaskPtr VXFWConfigService::fetchFirmwareConfigWithPid(const QString& pid, DetailSuccess success,
                                                               Failure failure) const
{
    if (pid.isEmpty()) {
        callFetchFailure(failure, nullptr, -1, QStringLiteral("pid is empty"));
        return nullptr;
    }
    const VXFWConfigService service = *this;
    auto onDevice = [service, success, failure](const VXNetworkTaskPtr& task, const VXResponseObject& reply) {
        const ReplyCheck device = checkDeviceReply(reply);
        if (!device.ok()) {
            callFetchFailure(failure, task, device.code, device.description);
            return;
        }
        auto onModel = [success, failure](const VXNetworkTaskPtr& modelTask, const VXResponseObject& modelReply) {
            const ReplyCheck model = checkModelReply(modelReply);
            if (!model.ok()) {
                callFetchFailure(failure, modelTask, model.code, model.description);
                return;
            }
            if (success) {
                success(modelTask, *model.detail);
            }
        };
        service.getConfigDetail(device.modelName, onModel, failure);
    };
    return getProductInfo(pid, onDevice, failure);
}
