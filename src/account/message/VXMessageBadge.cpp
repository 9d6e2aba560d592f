/*
 * Paints the rounded fill, then lets the label draw its text over it; the inner block ends the
 * painter before the base class starts painting.
 */
#include "account/message/VXMessageBadge.h"

#include <QFontMetricsF>
#include <QPainter>

VXMessageBadge::VXMessageBadge(QWidget* parent) : VXLabel(parent) {}

qreal VXMessageBadge::textWidth() const
{
    return QFontMetricsF(font()).horizontalAdvance(stringValue());
}

void VXMessageBadge::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        layer_.paintBackground(painter, QRectF(rect()));
    }
    VXLabel::paintEvent(event);
}
