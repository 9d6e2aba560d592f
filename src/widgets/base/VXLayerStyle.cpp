/*
 * Paints a fill and a border from one set of bounds and one corner radius; a caller draws its own
 * content between the two calls.
 */
#include "widgets/base/VXLayerStyle.h"

#include <QPainter>
#include <QPainterPath>

void VXLayerStyle::paintBackground(QPainter& painter, const QRectF& bounds) const
{
    if (!backgroundColor.isValid() || backgroundColor.alpha() == 0) {
        return;
    }
    QPainterPath path;
    path.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.fillPath(path, backgroundColor);
}

void VXLayerStyle::paintBorder(QPainter& painter, const QRectF& bounds) const
{
    if (borderWidth <= 0 || !borderColor.isValid() || borderColor.alpha() == 0) {
        return;
    }
    // The border lies inside the bounds, like a layer's.
    const qreal inset = borderWidth / 2;
    const QRectF inner = bounds.adjusted(inset, inset, -inset, -inset);
    painter.save();
    painter.setPen(QPen(borderColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    // A corner of 8 with a border 2 wide strokes its centre line at 7, so the outer edge curves at
    // 8 like the fill.
    const qreal radius = std::max<qreal>(0, cornerRadius - inset);
    painter.drawRoundedRect(inner, radius, radius);
    painter.restore();
}
