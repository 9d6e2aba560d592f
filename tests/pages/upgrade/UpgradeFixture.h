#pragma once

#include "pages/upgrade/VXUpgradeView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/power/PowerInhibitor.h"
#include "support/Sandbox.h"
#include "support/power/CountingInhibitor.h"

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

class VXMirraAlertView;

namespace upgradetest {

using testsupport::CountingInhibitor;

// A main window whose root view receives the final alerts, a counting inhibitor, and a count of
// the dismiss notifications the upgrade windows post.
class UpgradeFixture {
public:
    UpgradeFixture();
    ~UpgradeFixture();

    // The alerts now shown on the root view.
    QList<VXMirraAlertView*> alerts() const;
    // Every text an alert shows.
    static QStringList alertTexts(VXMirraAlertView* alert);
    // An alert's message: its first line (the end's text) and the lines after it (the reason).
    static QString alertHeadline(VXMirraAlertView* alert);
    // The technical reason of a failure alert (kept on it, not shown).
    static QString alertReason(VXMirraAlertView* alert);
    // The shown line under the headline: the sentence of the failure's kind.
    static QString alertSentence(VXMirraAlertView* alert);
    // The localised text of a key, as the alert shows it.
    static QString text(const char* key);
    // Lets queued main-thread work run.
    static void settle();

    testsupport::Sandbox sandbox;
    std::shared_ptr<CountingInhibitor> inhibitor = std::make_shared<CountingInhibitor>();
    QWidget window;
    QWidget* root = nullptr;
    int dismissals = 0;

private:
    platform::NotificationCenter::Token dismissObserver_ = 0;
};

} // namespace upgradetest
