#pragma once

#include <QPointF>
#include <QRectF>

// The widget kit's layout rules (toast position, popover anchors) are written with y growing
// upwards from the bottom edge of the container. Qt's y grows downwards from the top edge. Every
// such rule is converted here and nowhere else.
namespace VXYUpGeometry {

// A point given with y upwards in a container of height `containerHeight`, in Qt coordinates.
inline QPointF pointToQt(QPointF yUpPoint, qreal containerHeight)
{
    return {yUpPoint.x(), containerHeight - yUpPoint.y()};
}

// A rectangle whose origin is its bottom-left corner (y upwards), in Qt coordinates (top-left).
inline QRectF rectToQt(const QRectF& yUpRect, qreal containerHeight)
{
    return {yUpRect.x(), containerHeight - yUpRect.y() - yUpRect.height(), yUpRect.width(), yUpRect.height()};
}

// A Qt rectangle expressed with y upwards (origin at its bottom-left corner).
inline QRectF rectFromQt(const QRectF& qtRect, qreal containerHeight)
{
    return rectToQt(qtRect, containerHeight); // the flip is its own inverse
}

} // namespace VXYUpGeometry
