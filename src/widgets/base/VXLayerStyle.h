#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// What a view's backing layer adds to its own drawing: a fill under it (with rounded corners) and
// a border over it. Invalid colours draw nothing.
struct VXLayerStyle {
    QColor backgroundColor;
    qreal cornerRadius = 0;
    qreal borderWidth = 0;
    QColor borderColor;

    void paintBackground(QPainter& painter, const QRectF& bounds) const;
    void paintBorder(QPainter& painter, const QRectF& bounds) const;
};
