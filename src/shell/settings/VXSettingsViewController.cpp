/*
 * Puts the settings view inside a scroll area that fills the page and keeps the view's mode
 * caption current. The view is built once, in the constructor. Each show that the program causes
 * recomputes the caption from the configuration and the development-mode callback, and a resize
 * only refits the scroll area.
 */
#include "shell/settings/VXSettingsViewController.h"

#include "foundation/config/KestrovaConfig.h"
#include "shell/settings/VXSettingsView.h"

#include <QScrollArea>
#include <QShowEvent>

// The callback is copied out here because the body later moves services into the view.
VXSettingsViewController::VXSettingsViewController(VXSettingsServices services, QWidget* parent)
    : VXBaseViewController(parent), developmentMode_(services.developmentMode)
{
    setObjectName(QStringLiteral("settingsPage"));
    resize(kViewWidth, kViewHeight);
    // The rows need more height than a small window gives the page: they scroll rather than
    // losing the last ones (the update notification switch, the test switches) below the edge.
    scrollView_ = new QScrollArea(this);
    scrollView_->setObjectName(QStringLiteral("settingsScrollView"));
    scrollView_->setFrameShape(QFrame::NoFrame);
    scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView_->setWidgetResizable(true);
    scrollView_->viewport()->setAutoFillBackground(false);
    setView_ = new VXSettingsView(std::move(services));
    // The resizable scroll area fits the view to the viewport; this minimum stops the shrinking
    // and makes it scroll instead.
    setView_->setMinimumHeight(setView_->contentHeight());
    scrollView_->setWidget(setView_);
    scrollView_->setGeometry(rect());
}

void VXSettingsViewController::viewWillAppear()
{
    QString caption = QStringLiteral("");
    if (KestrovaConfig::isTestMode()) {
        caption = QString::fromUtf8(VXSettingsView::kTestModeCaption);
    }
    // An unset callback counts as off.
    if (developmentMode_ && developmentMode_()) {
        caption = QString::fromUtf8(VXSettingsView::kDevelopmentModeCaption);
    }
    setView_->setCaption(caption);
}

void VXSettingsViewController::showEvent(QShowEvent* event)
{
    VXBaseViewController::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window, and
    // leave the caption alone.
    if (!event->spontaneous()) {
        viewWillAppear();
    }
}

void VXSettingsViewController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    scrollView_->setGeometry(rect());
}
