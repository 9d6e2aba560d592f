#pragma once

#include <QString>

// The support centre's settings of the deployment (services.json), never compiled in. A view whose
// setting is missing leaves that address out (the catalogue call reports it, a link opens nothing,
// a contact row shows nothing).
struct VXSupportSettings {
    // The maker's public web site, "https://…" without a trailing slash (the tab bar's setting).
    static inline constexpr char kWebSiteSetting[] = "officialSiteURL";
    // Where the manuals tab reads its links document: the web servers of the two environments
    // (each ending with "/"), and the document's path on the production server. The test server
    // keeps it at "Kestrova/external.json".
    static inline constexpr char kLinksTestBaseSetting[] = "supportLinksTestBaseURL";
    static inline constexpr char kLinksProductionBaseSetting[] = "supportLinksProductionBaseURL";
    static inline constexpr char kLinksProductionPathSetting[] = "supportLinksProductionPath";
    // The contact tab's texts: the telephone blocks (regions separated by a blank line), the
    // support and sales addresses; the help window's contact page has a support address of its own.
    static inline constexpr char kTelephoneSetting[] = "supportTelephone";
    static inline constexpr char kSupportEmailSetting[] = "supportEmail";
    static inline constexpr char kSalesEmailSetting[] = "salesEmail";
    static inline constexpr char kHelpSupportEmailSetting[] = "helpSupportEmail";
    static inline constexpr char kLinksTestPath[] = "Kestrova/external.json";

    QString catalogueTestDomain;
    QString catalogueProductionDomain;
    QString webSite;
    QString linksTestBase;
    QString linksProductionBase;
    QString linksProductionPath;
    QString telephone;
    QString supportEmail;
    QString salesEmail;
    QString helpSupportEmail;

    static VXSupportSettings fromServiceSettings();
};
