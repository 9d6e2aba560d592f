#pragma once

#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/ManifestPaths.h"

// The firmware check of the conference camera pages. The red point lights when the manifest's
// version is newer (VXUtils order) than the camera's: on the KJ1, whose version reads
// "main/bluetooth", the Bluetooth part is compared first and the main part only when it is not
// newer; on the KJ1 Pro the main part alone. A KJ1 version without its Bluetooth part (or none
// told yet) is not judged: the red point stays as it was. A Pro that has not told its version yet
// is offered nothing: there is nothing to compare. Neither
// page consults the unlimited switch. The progress overlay shows while the check runs; in the
// development mode the point is lit and the click offers the manifest's local copy.
//
// Threads: main thread.
class ConferenceCheckPolicy : public FirmwareCheckPolicy {
public:
    struct Facts {
        pages::ManifestPaths manifest;
        bool bluetoothVersion = false;
    };

    explicit ConferenceCheckPolicy(Facts facts) : facts_(facts) {}

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool showsProgress() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyAfterCheck; }
    bool honoursUnlimitedSwitch() const override { return false; }
    bool judgesReply(const Subject& subject) const override;
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;

private:
    Facts facts_;
};
