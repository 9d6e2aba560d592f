/*
 * Answers the firmware check's questions for a webcam, mostly from its model's table row: which
 * manifest to ask for, whether to ask at all, and whether to offer what the manifest holds.
 */
#include "pages/webcam/WebcamCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/strings/VXUtils.h"
#include "pages/webcam/WebcamModels.h"

QString WebcamCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    if (refuses(subject)) return {};
    return pages::webcamPageModel(subject.type).manifest.path(testEnvironment);
}

bool WebcamCheckPolicy::refuses(const Subject& subject) const
{
    const char* unchecked = pages::webcamPageModel(subject.type).uncheckedVersion;
    // The null test comes first because a null pointer would become an empty string here, and a
    // camera with an empty version would then match it and be refused.
    return unchecked != nullptr && subject.version == QLatin1String(unchecked);
}

FirmwareCheckPolicy::DevelopmentClick WebcamCheckPolicy::developmentClick() const
{
    return developmentMode_ ? DevelopmentClick::LocalCopyWithoutCheck : DevelopmentClick::NotConsulted;
}

bool WebcamCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    const bool newer = VXUtils::versionIsBiger(manifest.kernel_version, subject.version);
    return newer ||
           (pages::webcamPageModel(subject.type).clickHonoursUnlimited && KestrovaConfig::supportsUnlimitedUpgrade());
}
