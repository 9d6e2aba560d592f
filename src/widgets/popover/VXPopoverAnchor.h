#pragma once

#include <QPointF>
#include <QRectF>

// Where a hover popover points, given the hovered view's bounds in its window (Qt coordinates) and
// the window's height. The rules are written y-up and converted once through VXYUpGeometry.
namespace VXPopoverAnchor {

// Hover label: 0 middle of the left edge, 1 middle of the bottom edge, 2 middle of the right edge,
// 3 middle of the top edge, anything else the bottom-left corner.
QPointF labelAnchor(const QRectF& boundsInWindow, qreal windowHeight, int edge);
// Hover button: 2 middle of the right edge; 0 one button width to the left of the left edge, at
// half height; anything else the bottom-left corner.
QPointF hoverButtonAnchor(const QRectF& boundsInWindow, qreal windowHeight, int position);

} // namespace VXPopoverAnchor
