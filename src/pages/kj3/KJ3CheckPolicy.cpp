/*
 * Supplies the firmware check of a KJ3 camera with the page's current facts and turns the
 * service's answer into an upgrade model. The facts are asked for again on each call, so results
 * follow replies that arrive between calls. The two manifest methods give fixed empty answers
 * because the check uses the configuration service. With an empty facts source the versions and
 * serial number are empty and the voltage is 0, which refuses a click.
 */
#include "pages/kj3/KJ3CheckPolicy.h"

#include "firmware/config/VXFWConfigModels.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"

namespace {

const QLatin1String kPlaceholder("%d");

} // namespace

KJ3CheckPolicy::KJ3CheckPolicy(FactsSource facts) : facts_(std::move(facts)) {}

QString KJ3CheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    (void)testEnvironment;
    return {};
}

bool KJ3CheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    (void)manifest;
    (void)subject;
    return false;
}

QHash<QString, QString> KJ3CheckPolicy::versionMapper(const Subject& subject) const
{
    (void)subject;
    const Facts facts = facts_ ? facts_() : Facts{};
    return {{QLatin1String(kAudioGroup), facts.audioVersion}, {QLatin1String(kImageGroup), facts.imageVersion}};
}

QString KJ3CheckPolicy::serialNumber(const Subject& subject) const
{
    (void)subject;
    return facts_ ? facts_().serialNumber : QString();
}

std::shared_ptr<VXUpgradeModel> KJ3CheckPolicy::modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                                const Subject& subject) const
{
    (void)subject;
    const Facts facts = facts_ ? facts_() : Facts{};
    auto model = std::make_shared<VXUpgradeModel>();
    model->cur_audio_Ver = facts.audioVersion;
    model->cur_kern_Ver = facts.imageVersion;
    // Groups without files, and groups of other names, are skipped; of two groups of one name the
    // later one is taken.
    for (const VXFWConfigFirmwareGroup& group : detail.firmwares) {
        if (group.list.empty()) continue;
        // Only the first file of a group is used; front() relies on empty lists having been
        // skipped above.
        const VXFWConfigFirmware& file = group.list.front();
        if (group.groupName == QLatin1String(kAudioGroup)) {
            model->audio_md5 = file.md5;
            model->audio_url = file.url;
            model->audio_version = group.version;
        } else if (group.groupName == QLatin1String(kImageGroup)) {
            model->kernel_md5 = file.md5;
            model->kernel_url = file.url;
            model->kernel_version = group.version;
        }
    }
    // A detail with neither group still gives a model, holding just the current versions.
    return model;
}

QString KJ3CheckPolicy::clickRefusal(const Subject& subject) const
{
    (void)subject;
    const int voltage = facts_ ? facts_().supplyVoltage : 0;
    VX_LOG_INFO("supply voltage:%d", voltage);
    // A voltage of 9 passes and 8 is refused; the empty string lets the click go on.
    if (voltage >= kMinimumSupplyVoltage) return {};
    return supplyVoltageNotice(VXLocalized(kSupplyVoltageTipsKey), voltage);
}

void KJ3CheckPolicy::logFetched(const QString& displayVersion) const
{
    VX_LOG_INFO("KJ3 firmware config fetched, version:%s", qUtf8Printable(displayVersion));
}

QString KJ3CheckPolicy::supplyVoltageNotice(const QString& localized, int voltage)
{
    const QString value = QString::number(voltage);
    // With voltage 7, "Low: %d" becomes "Low: 7" and plain "Low" becomes "Low 7".
    if (localized.count(kPlaceholder) != 1) return localized + QLatin1Char(' ') + value;
    QString text = localized;
    return text.replace(kPlaceholder, value);
}
