#include "pages/camera/W3202KCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/log/VXLogger.h"
#include "pages/camera/CameraCheckModels.h"

QString W3202KCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    return pages::w3202KManifestPaths(subject.type, subject.productId).path(testEnvironment);
}

bool W3202KCheckPolicy::refuses(const Subject& subject) const
{
    return pages::w3202KCheckModel(subject.type).refused;
}

bool W3202KCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    const bool newer = allowedAndNewer(manifest, currentVersion(subject), applicationVersion());
    return newer || pages::w3202KCheckModel(subject.type).forcedRedPoint;
}

void W3202KCheckPolicy::logRefused(const Subject& subject) const
{
    // At the error level, with its "[ERROR]" echo: the maker's own tools look for this line.
    VX_LOG_ERROR("device: vid=0x%04x, pid=0x%04x, not support upgrade", unsigned(subject.vendorId),
                 unsigned(subject.productId));
}

void W3202KCheckPolicy::logFailure(const Subject& subject, const QString& error) const
{
    VX_LOG_ERROR("device: vid=0x%04x, pid=0x%04x, error:%s", unsigned(subject.vendorId), unsigned(subject.productId),
                 qUtf8Printable(error));
}
