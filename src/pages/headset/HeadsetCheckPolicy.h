#pragma once

#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/ManifestPaths.h"

#include <QString>

// The check of the headset pages: the model's manifest. A headset whose version has two parts
// (main firmware "/" Bluetooth firmware) is offered firmware when "kernel_version" is newer than
// the first part or "bt_version" newer than the last; a one-part version is compared with both
// (the ES20 page) or with "kernel_version" alone (the ES18 page). The progress overlay shows while
// the check runs; in the development mode the point is lit and a click with the point lit offers
// the local copy. The ES25 pages' confirmation names the offered versions; the ES18 page keeps the
// Mac awake while the model is handed on.
//
// Threads: main thread.
class HeadsetCheckPolicy : public FirmwareCheckPolicy {
public:
    struct Facts {
        pages::ManifestPaths manifest;
        // Compare "bt_version" too (the ES25 and ES20 pages).
        bool comparesBluetooth = true;
        bool confirmationShowsVersions = false;
        bool keepsAwakeForHandoff = false;
    };

    explicit HeadsetCheckPolicy(Facts facts) : facts_(std::move(facts)) {}

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool showsProgress() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyAfterCheck; }
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    QString confirmationTip(const VXUpgradeModel* model) const override;
    bool keepsAwakeForHandoff() const override { return facts_.keepsAwakeForHandoff; }

private:
    Facts facts_;
};
