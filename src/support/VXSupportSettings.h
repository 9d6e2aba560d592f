#pragma once

#include <QString>

// The support centre's settings of the deployment (services.json), never compiled in. A view whose
// setting is missing leaves that address out (the catalogue call reports it, a link opens nothing).
struct VXSupportSettings {
    QString catalogueTestDomain;
    QString catalogueProductionDomain;

    static VXSupportSettings fromServiceSettings();
};
