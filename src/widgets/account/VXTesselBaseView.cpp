#include "widgets/account/VXTesselBaseView.h"

#include <QPainter>

VXTesselBaseView::VXTesselBaseView(QWidget* parent) : QWidget(parent) {}

void VXTesselBaseView::setBackgroundColor(const QColor& color)
{
    layer_.backgroundColor = color;
    update();
}

void VXTesselBaseView::removeAllSubviews()
{
    QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    while (!children.isEmpty()) {
        delete children.takeLast();
    }
}

void VXTesselBaseView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    layer_.paintBackground(painter, bounds);
    layer_.paintBorder(painter, bounds);
}
