/*
 * Builds fonts sized in whole pixels and shrinks them until a text fits.
 */
#include "widgets/extensions/VXFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <cmath>

QFont VXFont::systemFont(qreal size, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // QFont wants a whole pixel size above zero: 12.6 becomes 13, and 0 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(weight);
    return font;
}

void VXFont::fitToWidth(QLabel& label, int width, int largest, int smallest)
{
    label.setFont(fittedFont(label.font(), label.text(), width, largest, smallest));
}

QFont VXFont::fittedFont(QFont font, const QString& text, int width, int largest, int smallest)
{
    for (int size = largest; size >= smallest; --size) {
        font.setPixelSize(size);
        // `smallest` is taken unmeasured, so the text may still be wider than `width`: from 14 to
        // 11, only 14, 13 and 12 are measured.
        if (size == smallest || QFontMetrics(font).horizontalAdvance(text) <= width) {
            break;
        }
    }
    return font;
}
