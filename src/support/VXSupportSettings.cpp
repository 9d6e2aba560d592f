/*
 * Fills the settings struct by looking up one key per field. Each value passes through the same
 * trimming helper, and only the web site is processed further.
 */
#include "support/VXSupportSettings.h"

#include "cloud/catalogue/VXProductItemService.h"
#include "platform/core/ServiceSettings.h"

namespace {

QString setting(const char* key)
{
    // A key without a value becomes an empty string, so callers cannot tell a missing setting from
    // a blank one.
    return platform::ServiceSettings::instance().value(QLatin1String(key)).value_or(QString()).trimmed();
}

} // namespace

VXSupportSettings VXSupportSettings::fromServiceSettings()
{
    VXSupportSettings settings;
    settings.catalogueTestDomain = setting(VXProductItemService::kTestDomainSetting);
    settings.catalogueProductionDomain = setting(VXProductItemService::kProductionDomainSetting);
    settings.webSite = setting(kWebSiteSetting);
    // Removes each trailing slash: "host//" becomes "host", and a value made only of slashes ends
    // up empty, which also ends the loop.
    while (settings.webSite.endsWith(QLatin1Char('/'))) {
        settings.webSite.chop(1);
    }
    settings.linksTestBase = setting(kLinksTestBaseSetting);
    settings.linksProductionBase = setting(kLinksProductionBaseSetting);
    settings.linksProductionPath = setting(kLinksProductionPathSetting);
    settings.telephone = setting(kTelephoneSetting);
    settings.supportEmail = setting(kSupportEmailSetting);
    settings.salesEmail = setting(kSalesEmailSetting);
    settings.helpSupportEmail = setting(kHelpSupportEmailSetting);
    return settings;
}
