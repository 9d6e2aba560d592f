/*
 * Keeps at most one popover and drives it from mouse events: entering the label shows it, leaving
 * or pressing closes it. Both setters build a new popover and pass it the stored edge; before
 * either is called, the events go no further than QLabel.
 */
#include "widgets/label/VXPopoverLabel.h"

#include "widgets/popover/VXPopover.h"
#include "widgets/popover/VXPopoverAnchor.h"
#include "widgets/popover/VXPopoverController.h"
#include "widgets/popover/VXPopoverFactory.h"

VXPopoverLabel::VXPopoverLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
}

VXPopoverLabel::~VXPopoverLabel() = default;

void VXPopoverLabel::setToolTips(const QString& text)
{
    toolTips_ = text;
    // The earlier popover goes with its window, so it cannot stay on screen without an owner.
    popover_ = VXPopoverFactory::popoverWithVXStyle(new VXPopoverController(text));
    popover_->setPosition(preferredEdge_);
}

void VXPopoverLabel::setPopVC(QWidget* controller)
{
    if (popover_) {
        popover_->closePopover();
    }
    // The assignment destroys the previous popover, which is why it is closed first.
    popover_ = VXPopoverFactory::popoverWithVXStyle(controller);
    popover_->setPosition(preferredEdge_);
}

void VXPopoverLabel::setPreferredEdge(int edge)
{
    // Kept even without a popover, since both setters apply it to the next one they build.
    preferredEdge_ = edge;
    if (popover_) {
        popover_->setPosition(edge);
    }
}

void VXPopoverLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (!popover_) {
        return;
    }
    QWidget* host = window();
    // The label's rectangle in the coordinates of its window, which is also the host the popover
    // is shown in.
    const QRectF bounds(QPointF(mapTo(host, QPoint(0, 0))), QSizeF(size()));
    popover_->showAtPoint(VXPopoverAnchor::labelAnchor(bounds, host->height(), preferredEdge_), host);
}

void VXPopoverLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (popover_) {
        popover_->closePopover();
    }
}

void VXPopoverLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (popover_) {
        popover_->closePopover();
    }
}
