/*
 * Paints one string by hand: paintEvent() measures it with the label's font, asks textOrigin() for
 * the top left corner and draws it there. Nothing is cached between paints.
 */
#include "widgets/label/VXLabel.h"

#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>
#include <QPainter>

VXLabel::VXLabel(QWidget* parent) : QWidget(parent), font_(VXFont::systemFont(14)) {}

VXLabel* VXLabel::labelWithText(const QString& text, QWidget* parent)
{
    auto* label = new VXLabel(parent);
    label->setStringValue(text);
    return label;
}

// A 40 by 16 text in a 100 by 20 frame starts at x 60 for 1, 30 for 2 and 0 otherwise, with y 2
// each time. A text wider than the frame gets a negative x under 1 and 2.
QPointF VXLabel::textOrigin(QSizeF frameSize, QSizeF textSize, int alignment)
{
    qreal x = 0;
    if (alignment == 1) {
        x = frameSize.width() - textSize.width();
    } else if (alignment == 2) {
        x = (frameSize.width() - textSize.width()) / 2;
    }
    return {x, (frameSize.height() - textSize.height()) / 2};
}

void VXLabel::paintEvent(QPaintEvent*)
{
    if (stringValue_.isEmpty()) {
        return;
    }
    const QFontMetricsF metrics(font_);
    const QSizeF textSize(metrics.horizontalAdvance(stringValue_), metrics.height());
    const QPointF origin = textOrigin(QSizeF(size()), textSize, alignment_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(textColor_);
    painter.drawText(QRectF(origin, textSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, stringValue_);
}
