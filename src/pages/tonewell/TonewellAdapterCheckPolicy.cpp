#include "pages/tonewell/TonewellAdapterCheckPolicy.h"

#include "firmware/config/VXFWConfigModels.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/log/VXLogger.h"

TonewellAdapterCheckPolicy::TonewellAdapterCheckPolicy(FactsSource facts) : facts_(std::move(facts)) {}

QString TonewellAdapterCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    (void)testEnvironment;
    return {};
}

bool TonewellAdapterCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    (void)manifest;
    (void)subject;
    return false;
}

QHash<QString, QString> TonewellAdapterCheckPolicy::versionMapper(const Subject& subject) const
{
    (void)subject;
    return {{QLatin1String(kBleGroup), facts_ ? facts_().bleVersion : QString()}};
}

QString TonewellAdapterCheckPolicy::serialNumber(const Subject& subject) const
{
    (void)subject;
    return facts_ ? facts_().serialNumber : QString();
}

std::shared_ptr<VXUpgradeModel> TonewellAdapterCheckPolicy::modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                                            const Subject& subject) const
{
    (void)subject;
    auto model = std::make_shared<VXUpgradeModel>();
    for (const VXFWConfigFirmwareGroup& group : detail.firmwares) {
        if (group.list.empty() || group.groupName != QLatin1String(kBleGroup)) continue;
        model->bt_md5 = group.list.front().md5;
        model->bt_url = group.list.front().url;
        model->bt_version = group.version;
    }
    return model;
}

void TonewellAdapterCheckPolicy::logFetched(const QString& displayVersion) const
{
    VX_LOG_INFO("Tonewell Dongle firmware config fetched, version:%s", qUtf8Printable(displayVersion));
}
