#include "cloud/account/VXAccountServiceSettings.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/ServiceSettings.h"

#include <QUrl>

namespace {

// The setting's address without trailing slashes; empty when absent or not allowed here.
QString baseAddress(const char* key, bool testEnvironment)
{
    const std::optional<QString> base = platform::ServiceSettings::instance().value(QLatin1String(key));
    if (!base) {
        return {};
    }
    QString text = base->trimmed();
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    if (!VXNetworkConfiguration::isAllowedAddress(QUrl(text, QUrl::StrictMode), testEnvironment)) {
        VX_LOG_ERROR("account service setting %s ignored: not an %s address", key,
                     testEnvironment ? "http(s)" : "https");
        return {};
    }
    return text;
}

} // namespace

VXAccountServiceSettings VXAccountServiceSettings::fromServiceSettings(bool testEnvironment)
{
    VXAccountServiceSettings settings;
    settings.baseURL = baseAddress(kBaseUrlSetting, testEnvironment);
    settings.payloadKey = configuredPayloadKey();
    settings.feedbackBaseURL = baseAddress(kFeedbackBaseUrlSetting, testEnvironment);
    return settings;
}

std::optional<QString> VXAccountServiceSettings::configuredPayloadKey()
{
    const std::optional<QString> key = platform::ServiceSettings::instance().value(QLatin1String(kPayloadKeySetting));
    if (!key || key->toUtf8().size() < 8) {
        return std::nullopt;
    }
    return key;
}
