#pragma once

#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/ManifestPaths.h"

// The check of the compact speakerphone pages (Q10, Q13A): the model's manifest after every version
// reply and on every click, with the progress overlay; in the development mode the point is lit and
// the click offers the manifest's local copy (fetched first when missing).
// - Q10 (Comparison::EitherPart): the checked version is "%@/%@" of the Bluetooth and the main part;
//   a newer firmware is a "bt_version" above the first or a "kernel_version" above the second. The
//   click offers with the confirmation pop-up.
// - Q13A (Comparison::Master): a "master_version" above the first "/" part of the device's version.
//   The click holds the update button until the user has answered and offers with a "Notice" alert;
//   a device still at "0.0.0" (it never told its version) gets "Continue" alone.
//
// Threads: main thread.
class CompactSpeakerphoneCheckPolicy : public FirmwareCheckPolicy {
public:
    enum class Comparison { EitherPart, Master };
    // The version of a device that has not told its own.
    static inline constexpr char kNoVersion[] = "0.0.0";

    CompactSpeakerphoneCheckPolicy(pages::ManifestPaths manifest, Comparison comparison)
        : manifest_(manifest), comparison_(comparison)
    {
    }

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool showsProgress() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyAfterCheck; }
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    Offer offer() const override { return comparison_ == Comparison::Master ? Offer::Alert : Offer::PopUp; }
    bool offersContinueOnly(const Subject& subject) const override;
    bool holdsButtonDuringClick() const override { return comparison_ == Comparison::Master; }

private:
    pages::ManifestPaths manifest_;
    Comparison comparison_;
};
