#pragma once

#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/ManifestPaths.h"

// The Q14 Max's check: only a press of its update button asks, and the press judges by itself.
// The device's version text is split at "/" (a text without one cannot be judged); a newer firmware
// is a manifest "bt_version" above the Bluetooth part or a "kernel_version" above the main part,
// each in the VXUtils order (a missing manifest version is never above). The progress overlay shows
// while it asks; in the development mode the press offers the local copy, fetching a missing one
// for a later press.
//
// Threads: main thread.
class Q14MaxCheckPolicy : public FirmwareCheckPolicy {
public:
    explicit Q14MaxCheckPolicy(pages::ManifestPaths manifest) : manifest_(manifest) {}

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool showsProgress() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyWithoutCheck; }
    bool judgesOnClickOnly() const override { return true; }
    bool canJudge(const Subject& subject) const override;
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    // The comparison itself: "bt_version" above part 0 or "kernel_version" above part 1 of
    // `current` split at "/" (false for a text of fewer than two parts).
    static bool eitherPartNewer(const VXUpgradeModel& manifest, const QString& current);

private:
    pages::ManifestPaths manifest_;
};
