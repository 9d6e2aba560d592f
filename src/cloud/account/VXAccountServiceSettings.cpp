#include "cloud/account/VXAccountServiceSettings.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/ServiceSettings.h"

#include <QUrl>

VXAccountServiceSettings VXAccountServiceSettings::fromServiceSettings(bool testEnvironment)
{
    VXAccountServiceSettings settings;
    const std::optional<QString> base = platform::ServiceSettings::instance().value(QLatin1String(kBaseUrlSetting));
    if (base) {
        QString text = base->trimmed();
        while (text.endsWith(QLatin1Char('/'))) {
            text.chop(1);
        }
        if (VXNetworkConfiguration::isAllowedAddress(QUrl(text, QUrl::StrictMode), testEnvironment)) {
            settings.baseURL = text;
        } else {
            VX_LOG_ERROR("account service setting ignored: not an %s address", testEnvironment ? "http(s)" : "https");
        }
    }
    settings.payloadKey = configuredPayloadKey();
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
