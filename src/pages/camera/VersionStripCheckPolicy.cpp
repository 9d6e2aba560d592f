#include "pages/camera/VersionStripCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/strings/VXUtils.h"
#include "pages/camera/CameraCheckModels.h"

QString VersionStripCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    return manifest_.path(testEnvironment);
}

QString VersionStripCheckPolicy::currentVersionFor(std::uint64_t type, const QString& deviceVersion,
                                                   const QString& displayVersion)
{
    const pages::VersionStripModel& model = pages::versionStripModel(type);
    if (model.versionFromThreeCharacters) {
        // A version text shorter than three characters reads its missing characters as "0" rather
        // than whatever lies behind the text.
        QString dotted;
        for (int index = 0; index < 3; ++index) {
            if (index > 0) dotted += QLatin1Char('.');
            dotted += index < deviceVersion.size() ? deviceVersion.at(index) : QLatin1Char('0');
        }
        return dotted;
    }
    if (model.moduleVersion) {
        return displayVersion;
    }
    return deviceVersion;
}

QString VersionStripCheckPolicy::currentVersion(const Subject& subject) const
{
    return currentVersionFor(subject.type, subject.version, displayVersion_);
}

bool VersionStripCheckPolicy::clickShowsNoticeOnly(const Subject& subject) const
{
    return pages::versionStripModel(subject.type).noticeOnly;
}

bool VersionStripCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    const QString current = currentVersion(subject);
    if (pages::versionStripModel(subject.type).moduleVersion) {
        return allowedAndNewer(manifest, current, applicationVersion());
    }
    return VXUtils::versionIsBiger(manifest.kernel_version, current);
}

bool VersionStripCheckPolicy::forcesRedPointAfterReply(const Subject& subject) const
{
    return pages::versionStripModel(subject.type).forcedRedPoint;
}
