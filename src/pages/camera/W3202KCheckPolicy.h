#pragma once

#include "pages/common/FirmwareCheckPolicy.h"

// The W320 2K page's check: its manifest from its address table, the deny rules and the dotted
// comparison with the page's version, some models always offered firmware and some never; in the
// development mode a click goes straight to the manifest's local copy.
//
// Threads: main thread.
class W3202KCheckPolicy : public FirmwareCheckPolicy {
public:
    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool refuses(const Subject& subject) const override;
    bool clearsRedPointBeforeRequest() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyWithoutCheck; }
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    void logRefused(const Subject& subject) const override;
    void logFailure(const Subject& subject, const QString& error) const override;
};
