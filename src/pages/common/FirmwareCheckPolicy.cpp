#include "pages/common/FirmwareCheckPolicy.h"

#include "foundation/language/VXLanguageManager.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "firmware/manifest/VersionChecker.h"
#include "foundation/log/VXLogger.h"

#include <QCoreApplication>

std::shared_ptr<VXUpgradeModel> FirmwareCheckPolicy::modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                                     const Subject& subject) const
{
    (void)detail;
    (void)subject;
    return nullptr;
}

void FirmwareCheckPolicy::logFailure(const Subject& subject, const QString& error) const
{
    (void)subject;
    VX_LOG_ERROR("Request error: %s", qUtf8Printable(error));
}

QString FirmwareCheckPolicy::applicationVersion()
{
    return QCoreApplication::applicationVersion();
}

bool FirmwareCheckPolicy::allowedAndNewer(const VXUpgradeModel& manifest, const QString& current,
                                          const QString& appVersion)
{
    bool answer = true;
    if (!manifest.macOS_app_version_not_allow_upgrade.isEmpty()) {
        answer = VersionChecker::isVersionAllowed(appVersion, manifest.macOS_app_version_not_allow_upgrade);
    }
    if (answer && !manifest.kernel_version_not_allow_upgrade.isEmpty()) {
        answer = VersionChecker::isVersionAllowed(current, manifest.kernel_version_not_allow_upgrade);
    }
    if (answer) {
        answer = VersionChecker::compareVersion(current, manifest.kernel_version) == -1;
    }
    return answer;
}

QString FirmwareCheckPolicy::confirmationTip(const VXUpgradeModel* model) const
{
    (void)model;
    return VXLocalized("FoundNewVersionTips");
}
