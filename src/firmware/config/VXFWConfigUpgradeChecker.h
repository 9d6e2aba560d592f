#pragma once

#include "firmware/config/VXFWConfigModels.h"

#include <QHash>
#include <QString>

#include <vector>

// Whether a connected device is offered a firmware upgrade, from its model's firmware
// configuration. In order, the first step that decides ends the check:
//   1. every current version reported is all zeros ("0", "00", "0.0.0"): yes (a device that
//      reports nothing but zeros is always offered the upgrade; an empty mapper skips this);
//   2. no platform entry spelled exactly like `platform`: no;
//   3. the application version lies in that entry's deny ranges: no;
//   4. an enabled staged release that does not list the device's serial number: no;
//   5. the first group whose current version is known, outside the group's deny ranges and
//      lower than the group's version: yes;
//   6. otherwise no.
// Ranges include both bounds; an empty bound is open. Versions compare part by part as integers
// (VersionChecker::compareVersion).
//
// Callers pass the platform name the service's data is keyed on ("macOS" for this application,
// whatever the host it runs on).
//
// Threads: pure functions; any thread.
class VXFWConfigUpgradeChecker {
public:
    static inline constexpr char kPlatform[] = "macOS";

    static bool canUpgradeWithConfigDetail(const VXFWConfigDetailResponse& detail,
                                           const QHash<QString, QString>& versionMapper, const QString& platform,
                                           const QString& appVersion, const QString& deviceSn);
    // True when `version` lies in at least one of `ranges`; false for an empty version or list.
    static bool versionMatchesDenyRanges(const QString& version, const std::vector<VXFWConfigRange>& ranges);
};
