#include "pages/tonewell/TonewellCheckPolicy.h"

#include "firmware/config/VXFWConfigModels.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "firmware/manifest/VersionChecker.h"
#include "foundation/log/VXLogger.h"

bool TonewellCheckPolicy::decideManifest(const VXUpgradeModel& manifest, const QString& usbVersion,
                                         const QString& btVersion, const QString& appVersion)
{
    bool allowed = true;
    if (!manifest.macOS_app_version_not_allow_upgrade.isEmpty()) {
        allowed = VersionChecker::isVersionAllowed(appVersion, manifest.macOS_app_version_not_allow_upgrade);
    }
    if (allowed && !manifest.bt_version_not_allow_upgrade.isEmpty()) {
        allowed = VersionChecker::isVersionAllowed(btVersion, manifest.bt_version_not_allow_upgrade);
    }
    if (allowed && !manifest.kernel_version_not_allow_upgrade.isEmpty()) {
        allowed = VersionChecker::isVersionAllowed(usbVersion, manifest.kernel_version_not_allow_upgrade);
    }
    if (!allowed) return false;
    // Either part older than the manifest's image.
    return VersionChecker::compareVersion(usbVersion, manifest.kernel_version) == -1 ||
           VersionChecker::compareVersion(btVersion, manifest.bt_version) == -1;
}

QString TonewellCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    if (model_.source != Source::Manifest) return {};
    return model_.manifest.path(testEnvironment);
}

bool TonewellCheckPolicy::refuses(const Subject& subject) const
{
    (void)subject;
    return model_.source != Source::Manifest;
}

bool TonewellCheckPolicy::judgesReply(const Subject& subject) const
{
    (void)subject;
    const Facts known = facts();
    return !known.usbVersion.isEmpty() && !known.btVersion.isEmpty();
}

bool TonewellCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    (void)subject;
    const Facts known = facts();
    return decideManifest(manifest, known.usbVersion, known.btVersion, applicationVersion());
}

bool TonewellCheckPolicy::forcesRedPointAfterReply(const Subject& subject) const
{
    (void)subject;
    return model_.alwaysOffered;
}

QHash<QString, QString> TonewellCheckPolicy::versionMapper(const Subject& subject) const
{
    (void)subject;
    if (model_.zeroVersions) {
        return {{QLatin1String(kUsbGroup), QLatin1String(kZeroVersion)},
                {QLatin1String(kBleGroup), QLatin1String(kZeroVersion)}};
    }
    const Facts known = facts();
    return {{QLatin1String(kUsbGroup), known.usbVersion}, {QLatin1String(kBleGroup), known.btVersion}};
}

std::uint16_t TonewellCheckPolicy::configurationProductId(const Subject& subject) const
{
    return model_.configurationProductId != 0 ? model_.configurationProductId : subject.productId;
}

QString TonewellCheckPolicy::serialNumber(const Subject& subject) const
{
    (void)subject;
    return facts().serialNumber;
}

std::shared_ptr<VXUpgradeModel> TonewellCheckPolicy::modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                                     const Subject& subject) const
{
    (void)subject;
    auto model = std::make_shared<VXUpgradeModel>();
    // Groups without files, and groups of other names, are skipped; of two groups of one name the
    // later one is taken. The model carries no current versions.
    for (const VXFWConfigFirmwareGroup& group : detail.firmwares) {
        if (group.list.empty()) continue;
        const VXFWConfigFirmware& file = group.list.front();
        if (group.groupName == QLatin1String(kUsbGroup)) {
            model->kernel_md5 = file.md5;
            model->kernel_url = file.url;
            model->kernel_version = group.version;
        } else if (group.groupName == QLatin1String(kBleGroup)) {
            model->bt_md5 = file.md5;
            model->bt_url = file.url;
            model->bt_version = group.version;
        }
    }
    return model;
}

void TonewellCheckPolicy::logFetched(const QString& displayVersion) const
{
    VX_LOG_INFO("Tonewell firmware config fetched, version:%s", qUtf8Printable(displayVersion));
}
