#pragma once

#include "pages/common/FirmwareCheckPolicy.h"

// The firmware check of the self-contained webcam pages (W310, W350, Borealis, W330, W330L): the
// model's manifest, a newer "kernel_version" by the digit-run comparison. The update button judges
// the manifest itself under the progress overlay (and, where the model says so, offers it anyway
// with the unlimited switch); the silent check after a version reply shows no overlay. A camera on
// its model's unchecked version is never asked about: its button only says the firmware is current.
//
// Threads: main thread.
class WebcamCheckPolicy : public FirmwareCheckPolicy {
public:
    // `developmentMode`: the development mode's local manifest copy stands in for the server.
    explicit WebcamCheckPolicy(bool developmentMode) : developmentMode_(developmentMode) {}

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool refuses(const Subject& subject) const override;
    bool showsProgressOnClick() const override { return true; }
    DevelopmentClick developmentClick() const override;
    bool clickShowsNoticeOnly(const Subject& subject) const override { return refuses(subject); }
    bool judgesOnClickOnly() const override { return true; }
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;

private:
    bool developmentMode_;
};
