/*
 * Takes the part before "/" from the camera's version and sets it against the manifest's kernel
 * version, showing that same part in the model.
 */
#include "pages/conference/QLXCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/strings/VXUtils.h"

QString QLXCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    return QLatin1String(testEnvironment ? kTestPath : kPath);
}

QString QLXCheckPolicy::firstPart(const QString& version)
{
    // "1.0.3/2.1" gives "1.0.3", while "1.0.3" alone gives an empty string.
    const QStringList parts = version.split(QLatin1Char('/'));
    return parts.size() >= 2 ? parts.first() : QString();
}

bool QLXCheckPolicy::judgesReply(const Subject& subject) const
{
    return subject.version.split(QLatin1Char('/')).size() >= 2;
}

void QLXCheckPolicy::prepareModel(VXUpgradeModel& model, const Subject& subject) const
{
    if (judgesReply(subject)) model.cur_kern_Ver = firstPart(subject.version);
}

bool QLXCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    // A version without "/" would be compared as an empty string here; judgesReply is what marks
    // such a version as not to be judged.
    return VXUtils::versionIsBiger(manifest.kernel_version, firstPart(subject.version));
}
