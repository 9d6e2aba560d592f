#include "widgets/account/VXTesselButton.h"

VXButton* VXTesselButton::buttonWithTitle(const QString& title, const QFont& font, const QColor& textColor,
                                          const QColor& selectedColor, VXButton::Action action, QWidget* parent)
{
    VXButton* button = VXButton::switchWithColor(title, textColor, selectedColor.isValid() ? selectedColor : textColor,
                                                 std::move(action), parent);
    button->setColor(textColor);
    button->setFont(font);
    return button;
}
