#include "cloud/catalogue/VXProductItemService.h"

#include "foundation/config/KestrovaConfig.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/ServiceSettings.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLocale>
#include <QSysInfo>

#include <google/protobuf/message_lite.h>

#include <array>
#include <utility>

namespace {

struct Domains {
    QString test;
    QString production;
};

Domains& domains()
{
    static Domains stored;
    return stored;
}

// By language type; type 0 reads the system's language.
constexpr std::array<const char*, 11> kLocaleByType = {nullptr, "zh_CN", "zh_TW", "en_US", "ja_JP", "de_DE",
                                                       "fr_FR", "es_ES", "it_IT", "po_PO", "ru_RU"};
constexpr char kDefaultLocale[] = "en_US";

// The system language's prefix and its code, in the order they are tried. Portuguese goes as
// "po_PO", which is what the service knows.
constexpr std::array<std::pair<const char*, const char*>, 11> kLocaleByPrefix = {{
    {"zh-hant", "zh_TW"},
    {"zh-tw", "zh_TW"},
    {"zh-hk", "zh_TW"},
    {"zh", "zh_CN"},
    {"ja", "ja_JP"},
    {"de", "de_DE"},
    {"fr", "fr_FR"},
    {"es", "es_ES"},
    {"it", "it_IT"},
    {"pt", "po_PO"},
    {"ru", "ru_RU"},
}};

} // namespace

QString VXProductItemRPCLanguageForSystemLanguage(const QString& languageTag)
{
    const QString tag = languageTag.toLower();
    for (const auto& [prefix, code] : kLocaleByPrefix) {
        if (tag.startsWith(QLatin1String(prefix))) {
            return QLatin1String(code);
        }
    }
    return QLatin1String(kDefaultLocale);
}

QString VXProductItemRPCLanguage(int languageType)
{
    if (languageType == 0) {
        const QStringList languages = QLocale::system().uiLanguages();
        return VXProductItemRPCLanguageForSystemLanguage(languages.isEmpty() ? QString() : languages.first());
    }
    if (languageType < 0 || languageType >= static_cast<int>(kLocaleByType.size())) {
        return QLatin1String(kDefaultLocale);
    }
    return QLatin1String(kLocaleByType[static_cast<std::size_t>(languageType)]);
}

void VXProductItemService::configureTestDomain(const QString& testDomain, const QString& productionDomain)
{
    domains() = Domains{testDomain, productionDomain};
}

void VXProductItemService::configureFromServiceSettings()
{
    const platform::ServiceSettings& settings = platform::ServiceSettings::instance();
    configureTestDomain(settings.value(QLatin1String(kTestDomainSetting)).value_or(QString()),
                        settings.value(QLatin1String(kProductionDomainSetting)).value_or(QString()));
}

QUrl VXProductItemService::URLComponentsWithDomain(const QString& domain, const QString& method, bool testEnvironment)
{
    QString text = domain.trimmed();
    if (!text.contains(QLatin1String("://"))) {
        text.prepend(testEnvironment ? QLatin1String("http://") : QLatin1String("https://"));
    }
    const QUrl parsed(text, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    QUrl endpoint;
    endpoint.setScheme(scheme);
    endpoint.setHost(parsed.host());
    endpoint.setPort(parsed.port());
    endpoint.setPath(QLatin1String(kEndpointPath));
    // Encoded here so that "&", "=", "+" and "#" in a method name stay inside its value.
    endpoint.setQuery(
        QLatin1String(kMethodQueryItem) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(method)),
        QUrl::StrictMode);
    return endpoint;
}

void VXProductItemService::callFailure(const Failure& failure, int code, const QString& description)
{
    VX_LOG_ERROR("product catalogue call not sent (%d): %s", code, qUtf8Printable(description));
    if (failure) {
        failure(nullptr, VXNetworkError::make(code, description, QLatin1String(kErrorDomain)));
    }
}

QString VXProductItemService::clientVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isNull() ? QStringLiteral("") : version;
}

VXNetworkTaskPtr VXProductItemService::requestWithRPCMethod(const QString& method,
                                                            const google::protobuf::MessageLite* message,
                                                            Success success, Failure failure)
{
    return requestWithRPCMethod(*VXNetworkManager::sessionManager(), method, message, std::move(success),
                                std::move(failure));
}

VXNetworkTaskPtr VXProductItemService::requestWithRPCMethod(VXNetworkManager& session, const QString& method,
                                                            const google::protobuf::MessageLite* message,
                                                            Success success, Failure failure)
{
    const QString domain = KestrovaConfig::isTestMode() ? domains().test : domains().production;
    if (domain.isEmpty()) {
        // The deployment names no catalogue: no fault, and the caller tells the user so.
        VX_LOG_INFO("product catalogue call not sent: the catalogue service is not configured");
        if (failure) {
            failure(nullptr,
                    VXNetworkError::make(kMissingArgument,
                                         QStringLiteral("RPC domain, method, and protobuf request are required."),
                                         QLatin1String(kErrorDomain)));
        }
        return nullptr;
    }
    if (method.isEmpty() || message == nullptr) {
        callFailure(failure, kMissingArgument,
                    QStringLiteral("RPC domain, method, and protobuf request are required."));
        return nullptr;
    }
    std::string serialized;
    if (!message->SerializeToString(&serialized)) {
        callFailure(failure, kNotSerializable, QStringLiteral("Unable to serialize protobuf request."));
        return nullptr;
    }
    const QUrl endpoint = URLComponentsWithDomain(domain, method, session.configuration().testEnvironment);
    if (endpoint.isEmpty()) {
        callFailure(failure, kInvalidDomain, QStringLiteral("RPC domain is invalid."));
        return nullptr;
    }
    const QJsonObject body{
        {QStringLiteral("client_version"), clientVersion()},
        {QStringLiteral("client_type"), kClientType},
        {QStringLiteral("device_name"), QSysInfo::machineHostName()},
        {QStringLiteral("req_body"),
         QString::fromLatin1(QByteArray::fromStdString(serialized).toBase64(QByteArray::Base64Encoding))},
    };
    return session.POSTJSON(endpoint.toString(QUrl::FullyEncoded), body, std::move(success), std::move(failure));
}

bool VXProductItemService::decodeReply(const VXResponseObject& reply, google::protobuf::MessageLite& message,
                                       QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    };
    if (!reply.json.isObject()) {
        return fail(QStringLiteral("the reply is not a JSON object"));
    }
    const QJsonObject object = reply.json.object();
    const QJsonValue code = object.value(QLatin1String("error_code"));
    if (!code.isDouble() || code.toDouble() != 0.0) {
        const QString reason = object.value(QLatin1String("error_msg")).toString();
        return fail(QStringLiteral("the service answered error %1: %2").arg(code.toVariant().toString(), reason));
    }
    const QJsonValue data = object.value(QLatin1String("data"));
    if (!data.isString()) {
        return fail(QStringLiteral("the reply carries no data"));
    }
    return decodeMessage(data.toString(), message, error);
}

bool VXProductItemService::decodeMessage(const QString& base64, google::protobuf::MessageLite& message, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    };
    // toLatin1() turns characters outside Latin-1 into '?', which the strict decoding refuses too.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return fail(QStringLiteral("the reply's data is not Base64"));
    }
    if (!message.ParseFromArray(decoded.decoded.constData(), static_cast<int>(decoded.decoded.size()))) {
        return fail(QStringLiteral("the reply's data is not a %1").arg(QString::fromStdString(message.GetTypeName())));
    }
    return true;
}
