/*
 * Fills the page through the palette's Window role, which needs autoFillBackground, and clears the
 * window's focus on presses that child widgets leave unhandled.
 */
#include "widgets/base/VXBaseViewController.h"

#include <QMouseEvent>

VXBaseViewController::VXBaseViewController(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void VXBaseViewController::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focused = window()->focusWidget()) {
        focused->clearFocus();
    }
    event->accept();
}
