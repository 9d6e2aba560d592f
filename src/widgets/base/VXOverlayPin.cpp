/*
 * Fits a child to its parent once, then again at each resize that the parent's event filter sees.
 */
#include "widgets/base/VXOverlayPin.h"

#include <QEvent>

VXOverlayPin::VXOverlayPin(QWidget* overlay, QWidget* host) : QObject(overlay), overlay_(overlay)
{
    host->installEventFilter(this);
}

void VXOverlayPin::pin(QWidget* overlay, QWidget* host)
{
    overlay->setParent(host);
    overlay->setGeometry(host->rect());
    overlay->raise();
    overlay->show();
    // Owned by the overlay, so it goes when the overlay does.
    new VXOverlayPin(overlay, host);
}

bool VXOverlayPin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && overlay_ && overlay_->parentWidget() == watched) {
        overlay_->setGeometry(overlay_->parentWidget()->rect());
    }
    return QObject::eventFilter(watched, event);
}
