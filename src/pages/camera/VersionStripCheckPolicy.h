#pragma once

#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/ManifestPaths.h"

// The version strip's check: the manifest at the address its page set, judged per type from the
// strip's models table (the HHW module's deny rules and dotted comparison, every other camera's
// newer "kernel_version" in the VXUtils order); the older models only ever show the notice.
//
// Threads: main thread.
class VersionStripCheckPolicy : public FirmwareCheckPolicy {
public:
    // The address the page set; empty: none.
    void setManifest(pages::ManifestPaths paths) { manifest_ = paths; }
    pages::ManifestPaths manifest() const { return manifest_; }
    // The strip's shown version, which type 60 compares.
    void setDisplayVersion(const QString& text) { displayVersion_ = text; }

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    QString currentVersion(const Subject& subject) const override;
    bool clickShowsNoticeOnly(const Subject& subject) const override;
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    bool forcesRedPointAfterReply(const Subject& subject) const override;

    // The current version the strip compares, for a device type and its version text: the first
    // three characters dotted (31), the shown version (the HHW module) or the text itself.
    static QString currentVersionFor(std::uint64_t type, const QString& deviceVersion, const QString& displayVersion);

private:
    pages::ManifestPaths manifest_;
    QString displayVersion_;
};
