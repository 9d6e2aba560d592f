/*
 * Paints an antialiased white rounded rectangle and, after each resize event, runs the layout
 * callback if one is set; without one, child widgets stay put.
 */
#include "widgets/modal/VXPopUpCard.h"

#include <QPainter>
#include <QPainterPath>

VXPopUpCard::VXPopUpCard(QWidget* parent) : QWidget(parent) {}

void VXPopUpCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.fillPath(path, Qt::white);
}

void VXPopUpCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (layout_) {
        layout_();
    }
}
