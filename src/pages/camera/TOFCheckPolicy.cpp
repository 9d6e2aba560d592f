#include "pages/camera/TOFCheckPolicy.h"
#include "foundation/log/VXLogger.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/strings/VXUtils.h"
#include "pages/camera/CameraCheckModels.h"

QString TOFCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    return pages::tofManifestPaths(subject.type, subject.productId).path(testEnvironment);
}

bool TOFCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    const QString version = currentVersion(subject);
    bool redPoint = VXUtils::versionIsBiger(manifest.kernel_version, version);
    const pages::TOFCheckModel& model = pages::tofCheckModel(subject.type);
    // Plain character order on purpose: the camera's own gate reads "3.10.0" as older than "3.4.1".
    if (model.plainOrderMinimum != nullptr && version < QLatin1String(model.plainOrderMinimum)) {
        redPoint = false;
    }
    if (model.gateVersion != nullptr && VXUtils::versionIsBigerOrEqual(QLatin1String(model.gateVersion), version) &&
        !VXUtils::versionIsEqual(version, QLatin1String(model.gateExemptVersion))) {
        redPoint = false;
    }
    return redPoint;
}

void TOFCheckPolicy::logFailure(const Subject& subject, const QString& error) const
{
    (void)subject;
    (void)error;
    VX_LOG_INFO("network error!");
}
