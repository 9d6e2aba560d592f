#pragma once

#include <QColor>

class QProgressBar;

// Tints a progress indicator in one colour: its bar takes the colour's red, green and blue.
class VXProgressTint {
public:
    static void setCustomColor(QProgressBar* indicator, const QColor& color);
};
