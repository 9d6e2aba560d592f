#include "UpgradeFixture.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "pages/upgrade/VXUpgradeView.h"
#include "support/EventLoop.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/button/VXButton.h"

#include <QLabel>

namespace upgradetest {

UpgradeFixture::UpgradeFixture()
{
    // Whatever an earlier test left held is given back to the inhibitor it came from.
    VXOSSleepController::manager().enableSleep();
    platform::PowerInhibitor::setInstance(inhibitor);
    window.resize(1138, 720);
    root = &window;
    VXHostWindow::setMainWindow(&window);
    dismissObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VXUpgradeView::kDismissNotification),
        [this](const platform::Notification&) { ++dismissals; });
}

UpgradeFixture::~UpgradeFixture()
{
    platform::NotificationCenter::defaultCenter().removeObserver(dismissObserver_);
    VXHostWindow::setMainWindow(nullptr);
    VXOSSleepController::manager().enableSleep();
    platform::PowerInhibitor::setInstance(nullptr);
}

QList<VXMirraAlertView*> UpgradeFixture::alerts() const
{
    return root->findChildren<VXMirraAlertView*>(Qt::FindDirectChildrenOnly);
}

QStringList UpgradeFixture::alertTexts(VXMirraAlertView* alert)
{
    QStringList texts;
    for (VXTesselTextField* field : alert->findChildren<VXTesselTextField*>()) {
        texts.append(field->stringValue());
    }
    for (QLabel* label : alert->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

namespace {

QString messageOf(VXMirraAlertView* alert)
{
    auto* field = alert->findChild<VXTesselTextField*>(QStringLiteral("message"));
    return field ? field->stringValue() : QString();
}

} // namespace

QString UpgradeFixture::alertHeadline(VXMirraAlertView* alert)
{
    return messageOf(alert).section(QLatin1Char('\n'), 0, 0);
}

QString UpgradeFixture::alertReason(VXMirraAlertView* alert)
{
    return alert->property(VXUpgradeView::kFailureReasonProperty).toString();
}

QString UpgradeFixture::alertSentence(VXMirraAlertView* alert)
{
    return messageOf(alert).section(QLatin1Char('\n'), 1);
}

QString UpgradeFixture::text(const char* key)
{
    return VXLanguageManager::manager().localStringbyKey(QString::fromLatin1(key));
}

void UpgradeFixture::settle()
{
    testsupport::processPendingEvents();
}

} // namespace upgradetest
