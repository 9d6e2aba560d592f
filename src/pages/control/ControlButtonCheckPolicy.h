#pragma once

#include "pages/common/FirmwareCheckPolicy.h"

// The control button page's firmware check: the knob's manifest from its models table, the red
// point when the manifest's "kernel_version" is bigger than the knob's version (VXUtils order);
// in the development mode the red point is lit without a request and a click takes the local copy.
//
// The progress overlay shows only while a click's check runs (the page says so before each
// check): the silent check after every version reply runs without it.
//
// Threads: main thread.
class ControlButtonCheckPolicy : public FirmwareCheckPolicy {
public:
    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyAfterCheck; }
    bool showsProgress() const override { return showsProgress_; }
    void setShowsProgress(bool on) { showsProgress_ = on; }

private:
    bool showsProgress_ = false;
};
