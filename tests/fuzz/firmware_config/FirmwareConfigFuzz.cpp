// A reply of the firmware-configuration service or a firmware manifest, read as a device page
// reads it: the envelope, the detail under "data" and the upgrade decision over it, and the same
// bytes as a manifest with its deny lists walked.
#include "firmware/config/VXFWConfigModels.h"
#include "firmware/config/VXFWConfigUpgradeChecker.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "firmware/manifest/VersionChecker.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = fuzzsupport::toByteArray(data, size);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const std::optional<VXFWConfigResponse> response = VXFWConfigResponse::fromJSON(document);
    FUZZ_REQUIRE(response.has_value() == document.isObject());
    if (response && response->data) {
        const VXFWConfigDetailResponse detail = VXFWConfigDetailResponse::fromJSONObject(*response->data);
        QHash<QString, QString> versions;
        for (const VXFWConfigFirmwareGroup& group : detail.firmwares) {
            versions.insert(group.groupName, group.version);
        }
        const QString serial = detail.device ? detail.device->pid : QString();
        // The groups' own versions are never lower than themselves: only all-zero versions offer.
        const bool offered = VXFWConfigUpgradeChecker::canUpgradeWithConfigDetail(
            detail, versions, QLatin1String(VXFWConfigUpgradeChecker::kPlatform), detail.displayVersion, serial);
        if (offered) {
            FUZZ_REQUIRE(!versions.isEmpty());
        }
    }

    const std::optional<VXUpgradeModel> model = VXUpgradeModel::fromManifestData(body);
    FUZZ_REQUIRE(model.has_value() == document.isObject());
    if (model) {
        const int order = VersionChecker::compareVersion(model->kernel_version, model->bt_version);
        FUZZ_REQUIRE(order == -VersionChecker::compareVersion(model->bt_version, model->kernel_version));
        VersionChecker::isVersionAllowed(model->kernel_version, model->kernel_version_not_allow_upgrade);
        VersionChecker::isVersionAllowed(model->bt_version, model->bt_version_not_allow_upgrade);
        VersionChecker::isVersionAllowed(model->type, model->macOS_app_version_not_allow_upgrade);
    }
    return 0;
}
