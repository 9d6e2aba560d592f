/*
 * Builds a panel's contents once, on the first view() call or show event, and lays them out again
 * on each later resize; resizes before that skip the layout.
 */
#include "camera/panels/VXPanelController.h"

#include "widgets/rowkit/DarkPanel.h"

VXPanelController::VXPanelController(QWidget* parent) : VXBaseViewController(parent) {}

QWidget* VXPanelController::view()
{
    if (!loaded_) {
        loaded_ = true;
        loadView();
        layoutView();
        rowkit::dark::setPanelBackground(this);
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
