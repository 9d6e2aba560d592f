#include "cloud/http/VXNetworkConfiguration.h"

#include "foundation/log/VXLogger.h"
#include "platform/core/ServiceSettings.h"

namespace {

QUrl settingURL(const char* key, bool testEnvironment)
{
    const std::optional<QString> text = platform::ServiceSettings::instance().value(QLatin1String(key));
    if (!text) {
        return {};
    }
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!VXNetworkConfiguration::isAllowedAddress(url, testEnvironment)) {
        VX_LOG_ERROR("service setting %s ignored: not an %s address", key, testEnvironment ? "http or https" : "https");
        return {};
    }
    return url;
}

} // namespace

VXNetworkConfiguration VXNetworkConfiguration::fromServiceSettings(bool testEnvironment)
{
    VXNetworkConfiguration configuration;
    configuration.testEnvironment = testEnvironment;
    configuration.baseURL =
        settingURL(testEnvironment ? kTestBaseUrlSetting : kProductionBaseUrlSetting, testEnvironment);
    if (!configuration.baseURL.isEmpty() && !configuration.baseURL.path().endsWith(QLatin1Char('/'))) {
        configuration.baseURL.setPath(configuration.baseURL.path() + QLatin1Char('/'));
    }
    configuration.authorizationOrigin = settingURL(kAccountServiceBaseUrlSetting, testEnvironment);
    configuration.feedbackOrigin = settingURL(kFeedbackServiceBaseUrlSetting, testEnvironment);
    configuration.publicIPEchoURL = settingURL(kPublicIPEchoUrlSetting, testEnvironment);
    configuration.geolocationBaseURL = settingURL(kGeolocationBaseUrlSetting, testEnvironment);
    return configuration;
}

bool VXNetworkConfiguration::isAllowedAddress(const QUrl& url, bool testEnvironment)
{
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (testEnvironment && scheme == QLatin1String("http"));
}
