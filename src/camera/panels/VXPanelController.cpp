#include "camera/panels/VXPanelController.h"

#include "camera/panels/VXPanelKit.h"

VXPanelController::VXPanelController(QWidget* parent) : VXBaseViewController(parent) {}

QWidget* VXPanelController::view()
{
    if (!loaded_) {
        loaded_ = true;
        loadView();
        layoutView();
        VXPanelKit::setPanelBackground(this);
    }
    return this;
}

void VXPanelController::showEvent(QShowEvent* event)
{
    view();
    VXBaseViewController::showEvent(event);
}

void VXPanelController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    if (loaded_) {
        layoutView();
    }
}
