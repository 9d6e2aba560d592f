/*
 * Sizes itself once around the given view and paints the rounded white box behind it.
 */
#include "shell/status/VXStatusBarPopoverController.h"

#include <QPainter>
#include <QPainterPath>

VXStatusBarPopoverController::VXStatusBarPopoverController(QWidget* view, QWidget* parent)
    : VXBaseViewController(parent), customView_(view)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    const QSize viewSize = view ? view->size() : QSize();
    // A 200 by 100 view gives a 224 by 124 box with the view at (12, 12).
    resize(viewSize.width() + 2 * kMargin, viewSize.height() + 2 * kMargin);
    if (view) {
        // Reparenting hides a widget, hence the show() after the move.
        view->setParent(this);
        view->move((width() - viewSize.width()) / 2, (height() - viewSize.height()) / 2);
        view->show();
    }
}

void VXStatusBarPopoverController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(path, Qt::white);
}
