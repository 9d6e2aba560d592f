#include "shell/help/VXInstructionsController.h"

#include "widgets/extensions/VXColor.h"

VXInstructionsController::VXInstructionsController(QWidget* illustration, QWidget* parent)
    : VXBaseViewController(parent), illustration_(illustration)
{
    setObjectName(QStringLiteral("instructionsPage"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(0xF4F5F7));
    setPalette(palette);
    if (illustration_ != nullptr) {
        illustration_->setParent(this);
        illustration_->setGeometry(rect());
    }
}

void VXInstructionsController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    if (illustration_ != nullptr) {
        illustration_->setGeometry(rect());
    }
}
