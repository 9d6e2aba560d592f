/*
 * Places a popover's anchor point on the hovered rectangle: the bounds are turned into y-up
 * coordinates, a point is picked by an integer code, and that point is turned back to Qt
 * coordinates. Both conversions need the same window height, or the point would shift vertically.
 */
#include "widgets/popover/VXPopoverAnchor.h"

#include "widgets/base/VXYUpGeometry.h"

namespace VXPopoverAnchor {

QPointF labelAnchor(const QRectF& boundsInWindow, qreal windowHeight, int edge)
{
    const QRectF r = VXYUpGeometry::rectFromQt(boundsInWindow, windowHeight);
    QPointF yUp;
    switch (edge) {
        case 0:
            yUp = {r.x(), r.y() + r.height() / 2};
            break;
        case 1:
            yUp = {r.x() + r.width() / 2, r.y()};
            break;
        case 2:
            yUp = {r.x() + r.width(), r.y() + r.height() / 2};
            break;
        case 3:
            // With y growing upwards the top edge is y + height: a y-up rect (100, 230, 40, 20)
            // gives (120, 250).
            yUp = {r.x() + r.width() / 2, r.y() + r.height()};
            break;
        default:
            yUp = {r.x(), r.y()};
            break;
    }
    return VXYUpGeometry::pointToQt(yUp, windowHeight);
}

QPointF hoverButtonAnchor(const QRectF& boundsInWindow, qreal windowHeight, int position)
{
    const QRectF r = VXYUpGeometry::rectFromQt(boundsInWindow, windowHeight);
    QPointF yUp;
    switch (position) {
        case 2:
            yUp = {r.x() + r.width(), r.y() + r.height() / 2};
            break;
        case 0:
            // The same rect gives (60, 240) here.
            yUp = {r.x() - r.width(), r.y() + r.height() / 2};
            break;
        default:
            yUp = {r.x(), r.y()};
            break;
    }
    return VXYUpGeometry::pointToQt(yUp, windowHeight);
}

} // namespace VXPopoverAnchor
