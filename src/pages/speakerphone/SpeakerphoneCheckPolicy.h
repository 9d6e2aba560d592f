#pragma once

#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/ManifestPaths.h"

#include <QString>

// The check of the full speakerphone pages (Q17, Q10 Plus, Selka Plus): the model's manifest, and
// a red point when "%@/%@" of its "bt_version" and its main part (the main image or, on the Selka
// Plus, the additional main-chip image) orders after the device's version text in the VXUtils
// order. A device at the model's blocked version is never offered firmware by the manifest (the
// unlimited switch still lights the point). A device that has not told its version yet is not
// offered any either: there is nothing to compare. The progress overlay shows while the check
// runs; in the development mode the point is lit and the click offers the manifest's local copy,
// which the check fetches first where the model asks for that.
//
// Threads: main thread.
class SpeakerphoneCheckPolicy : public FirmwareCheckPolicy {
public:
    enum class MainPart { Kernel, KernelAdd };
    struct Facts {
        pages::ManifestPaths manifest;
        MainPart mainPart = MainPart::Kernel;
        QString blockedVersion;
        bool fetchesLocalCopy = true;
        bool keepsAwakeForHandoff = false;
    };

    explicit SpeakerphoneCheckPolicy(Facts facts) : facts_(std::move(facts)) {}

    // The newest version text a manifest offers: "%@/%@" of "bt_version" and the main part.
    QString newestVersion(const VXUpgradeModel& manifest) const;

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool showsProgress() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyAfterCheck; }
    bool fetchesLocalCopyInDevelopment() const override { return facts_.fetchesLocalCopy; }
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    bool keepsAwakeForHandoff() const override { return facts_.keepsAwakeForHandoff; }

private:
    Facts facts_;
};
