#pragma once

#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/ManifestPaths.h"

#include <QString>

// The check of the X30/X35 adapter page: the model's manifest, and a red point when its
// "bt_version" is newer than the adapter's version by the dotted comparison. A model's blocked
// version is never offered firmware by the manifest; the unlimited switch still lights the red
// point for it, but the click then only says the firmware is current. An adapter that has not told
// its version has nothing to compare and is offered nothing. The progress overlay shows while the
// check runs; in the development mode the point is lit (the local copy fetched when missing) and
// the click offers the local copy without comparing.
//
// Threads: main thread.
class DongleCheckPolicy : public FirmwareCheckPolicy {
public:
    struct Facts {
        pages::ManifestPaths manifest;
        QString blockedVersion;
    };

    explicit DongleCheckPolicy(Facts facts) : facts_(std::move(facts)) {}

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool showsProgress() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyWithoutCheck; }
    bool clickShowsNoticeOnly(const Subject& subject) const override;
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;

private:
    bool blocked(const Subject& subject) const;

    Facts facts_;
};
