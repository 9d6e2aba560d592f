#include "shell/settings/VXSettingsViewController.h"

#include "foundation/config/KestrovaConfig.h"
#include "shell/settings/VXSettingsView.h"

#include <QShowEvent>

VXSettingsViewController::VXSettingsViewController(VXSettingsServices services, QWidget* parent)
    : VXBaseViewController(parent), developmentMode_(services.developmentMode)
{
    setObjectName(QStringLiteral("settingsPage"));
    resize(kViewWidth, kViewHeight);
    setView_ = new VXSettingsView(std::move(services), this);
    setView_->setGeometry(rect());
}

void VXSettingsViewController::viewWillAppear()
{
    QString caption = QStringLiteral("");
    if (KestrovaConfig::isTestMode()) {
        caption = QString::fromUtf8(VXSettingsView::kTestModeCaption);
    }
    if (developmentMode_ && developmentMode_()) {
        caption = QString::fromUtf8(VXSettingsView::kDevelopmentModeCaption);
    }
    setView_->setCaption(caption);
}

void VXSettingsViewController::showEvent(QShowEvent* event)
{
    VXBaseViewController::showEvent(event);
    if (!event->spontaneous()) {
        viewWillAppear();
    }
}

void VXSettingsViewController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    setView_->setGeometry(rect());
}
