#pragma once

#include "widgets/button/VXButton.h"

// The text button of the account forms and the generic carousel's dots: a VXButton whose title
// colour follows its selected state.
class VXTesselButton {
public:
    // Title colours `textColor` and `selectedColor` (the text colour when invalid); drawn by the
    // button itself in the given font.
    static VXButton* buttonWithTitle(const QString& title, const QFont& font, const QColor& textColor,
                                     const QColor& selectedColor, VXButton::Action action = {},
                                     QWidget* parent = nullptr);
};
