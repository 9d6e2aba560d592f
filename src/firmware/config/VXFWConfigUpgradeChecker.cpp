/*
 * Decides from a model's configuration whether a device is offered an upgrade. Checks that concern
 * the whole device or application come first and can end the decision; only then are the firmware
 * groups searched for one that qualifies. The application version and each group's current version
 * go through the same range test, and no state is kept between calls.
 */
#include "firmware/config/VXFWConfigUpgradeChecker.h"

#include "firmware/manifest/VersionChecker.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isAllZeros(const QString& version)
{
    // The whole text must match: "0.0.0" does, while "0.0.1", "10" and an empty string do not.
    static const QRegularExpression zeros(QRegularExpression::anchoredPattern(QStringLiteral("0+(\\.0+)*")));
    return zeros.match(version).hasMatch();
}

} // namespace

bool VXFWConfigUpgradeChecker::versionMatchesDenyRanges(const QString& version,
                                                        const std::vector<VXFWConfigRange>& ranges)
{
    // Without this, an unknown version would count as denied by a range whose bounds are both
    // open.
    if (version.isEmpty()) {
        return false;
    }
    return std::any_of(ranges.begin(), ranges.end(), [&](const VXFWConfigRange& range) {
        const bool aboveMin = range.min.isEmpty() || VersionChecker::compareVersion(version, range.min) >= 0;
        const bool belowMax = range.max.isEmpty() || VersionChecker::compareVersion(version, range.max) <= 0;
        return aboveMin && belowMax;
    });
}

bool VXFWConfigUpgradeChecker::canUpgradeWithConfigDetail(const VXFWConfigDetailResponse& detail,
                                                          const QHash<QString, QString>& versionMapper,
                                                          const QString& platform, const QString& appVersion,
                                                          const QString& deviceSn)
{
    // std::all_of is true for an empty mapper, so the emptiness test keeps a device that reported
    // nothing from being offered the upgrade here.
    if (!versionMapper.isEmpty() && std::all_of(versionMapper.cbegin(), versionMapper.cend(), isAllZeros)) {
        return true;
    }
    const auto entry =
        std::find_if(detail.platforms.begin(), detail.platforms.end(),
                     [&](const VXFWConfigPlatform& candidate) { return candidate.platform == platform; });
    if (entry == detail.platforms.end()) {
        return false;
    }
    if (versionMatchesDenyRanges(appVersion, entry->rules.denyRanges)) {
        return false;
    }
    // An enabled staged release without a serial list refuses every device.
    if (detail.grayRelease && detail.grayRelease->enabled &&
        !(detail.grayRelease->sns && detail.grayRelease->sns->contains(deviceSn))) {
        return false;
    }
    for (const VXFWConfigFirmwareGroup& group : detail.firmwares) {
        const QString current = versionMapper.value(group.groupName);
        if (current.isEmpty() || group.version.isEmpty()) {
            continue;
        }
        // A denied group is only skipped; a later group can still earn the offer.
        if (versionMatchesDenyRanges(current, group.groupRules.denyRanges)) {
            continue;
        }
        if (VersionChecker::compareVersion(current, group.version) < 0) {
            return true;
        }
    }
    return false;
}
