#include "support/VXSupportSettings.h"

#include "cloud/catalogue/VXProductItemService.h"
#include "platform/core/ServiceSettings.h"

namespace {

QString setting(const char* key)
{
    return platform::ServiceSettings::instance().value(QLatin1String(key)).value_or(QString());
}

} // namespace

VXSupportSettings VXSupportSettings::fromServiceSettings()
{
    VXSupportSettings settings;
    settings.catalogueTestDomain = setting(VXProductItemService::kTestDomainSetting);
    settings.catalogueProductionDomain = setting(VXProductItemService::kProductionDomainSetting);
    return settings;
}
