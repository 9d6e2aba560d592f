#pragma once

#include "pages/common/FirmwareCheckPolicy.h"

// The TOF page's check: its manifest worked out anew from the device at every check, a newer
// "kernel_version" in the VXUtils order, then the version gates of its models table; the progress
// overlay shows while it runs, and the Mac stays awake while the confirmed model is handed on.
//
// Threads: main thread.
class TOFCheckPolicy : public FirmwareCheckPolicy {
public:
    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool showsProgress() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyAfterCheck; }
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    bool keepsAwakeForHandoff() const override { return true; }
    void logFailure(const Subject& subject, const QString& error) const override;
};
