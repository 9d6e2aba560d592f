#pragma once

#include "pages/common/FirmwareCheckPolicy.h"

// The QLX camera page's check: the QLX manifest; a verdict only for a device version of two parts
// joined by "/" (the red point keeps its state otherwise), lit when the manifest's
// "kernel_version" is newer than the first part, which the model then carries as its current
// version. The red point is not cleared when a check starts, the progress overlay shows on every
// check, the development mode keeps and offers the local copy, and the unlimited switch plays no
// part.
//
// Threads: main thread.
class QLXCheckPolicy : public FirmwareCheckPolicy {
public:
    static inline constexpr char kPath[] = "Speaker/device_upgrade_QLX.json";
    static inline constexpr char kTestPath[] = "QLX/device_upgrade_QLX.json";

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool showsProgress() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyAfterCheck; }
    bool judgesReply(const Subject& subject) const override;
    void prepareModel(VXUpgradeModel& model, const Subject& subject) const override;
    bool honoursUnlimitedSwitch() const override { return false; }
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;

    // The version before "/" of a device version of two or more parts; empty otherwise.
    static QString firstPart(const QString& version);
};
