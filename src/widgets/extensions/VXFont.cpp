#include "widgets/extensions/VXFont.h"

#include <QApplication>

#include <cmath>

QFont VXFont::systemFont(qreal size, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(weight);
    return font;
}
