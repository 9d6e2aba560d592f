/*
 * Swaps a button's picture while the pointer is over it and shows a popover beside it when it has
 * one. Drawing reads only image_, the picture shown now: entering sets it to the tracking picture,
 * and leaving or scrolling goes through restore(), which puts the normal one back and closes the
 * popover. The popover is built when a tip or a view is set and reused from one hover to the next.
 * Clicks go to the stored action, if there is one.
 */
#include "widgets/button/VXTrackingAreaButton.h"

#include "foundation/language/VXLanguageManager.h"

#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/button/VXButtonAccessible.h"

#include "widgets/extensions/VXImage.h"
#include "widgets/popover/VXPopover.h"
#include "widgets/popover/VXPopoverAnchor.h"
#include "widgets/popover/VXPopoverController.h"
#include "widgets/popover/VXPopoverFactory.h"

#include <QPainter>
#include <QWheelEvent>

VXTrackingAreaButton::VXTrackingAreaButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    VXKeyboardFocus::install();
    VXButtonAccessible::install();
    // action_ is looked up at the click, not here, so the factories can store it after the
    // constructor has run.
    connect(this, &QAbstractButton::clicked, this, [this]() {
        if (action_) {
            action_(this);
        }
    });
}

// Defined here, where VXPopover is a complete type, as the unique_ptr needs to delete it; the
// header only declares that class.
VXTrackingAreaButton::~VXTrackingAreaButton()
{
    if (popover_) {
        popover_->closePopover();
    }
}

VXTrackingAreaButton* VXTrackingAreaButton::buttonWithImage(const QPixmap& image, const QPixmap& trackingAreaImage,
                                                            Action action, QWidget* parent)
{
    auto* button = new VXTrackingAreaButton(parent);
    button->action_ = std::move(action);
    button->setNormalImage(image);
    button->setTrackingImage(trackingAreaImage);
    return button;
}

VXTrackingAreaButton* VXTrackingAreaButton::buttonWithTips(const QString& tips, const QPixmap& nomalImage,
                                                           const QPixmap& trackingAreaImage, QWidget* parent)
{
    auto* button = new VXTrackingAreaButton(parent);
    button->setTips(tips);
    // An information mark: a screen reader hears what it is, and the tip as its description.
    button->setAccessibleName(VXLocalized("SettingInformation"));
    button->setAccessibleDescription(tips);
    button->setNormalImage(nomalImage);
    button->setTrackingImage(trackingAreaImage);
    return button;
}

VXTrackingAreaButton* VXTrackingAreaButton::buttonWithView(QWidget* view, const QPixmap& nomalImage,
                                                           const QPixmap& trackingAreaImage, QWidget* parent)
{
    auto* button = new VXTrackingAreaButton(parent);
    button->setPopView(view);
    button->setNormalImage(nomalImage);
    button->setTrackingImage(trackingAreaImage);
    return button;
}

VXTrackingAreaButton* VXTrackingAreaButton::buttonWithTarget(Action action, QWidget* parent)
{
    auto* button = new VXTrackingAreaButton(parent);
    button->setText(QStringLiteral(""));
    button->action_ = std::move(action);
    return button;
}

void VXTrackingAreaButton::setNormalImage(const QPixmap& image)
{
    normalImage_ = image;
    // Shown at once, even under the pointer; the tracking picture then comes back at the next
    // enter.
    image_ = image;
    update();
}

void VXTrackingAreaButton::setTips(const QString& tips)
{
    tips_ = tips;
    // Replaces the popover of an earlier setTips() or setPopView(): a button has one, and the last
    // call decides which.
    popover_ = VXPopoverFactory::popoverWithVXStyle(new VXPopoverController(tips));
}

void VXTrackingAreaButton::setPopView(QWidget* view)
{
    popView_ = view;
    popover_ = VXPopoverFactory::popoverWithVXStylePosInLeft(new VXPopoverController(view));
}

void VXTrackingAreaButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    image_ = trackingImage_;
    update();
    if (!popover_) {
        return;
    }
    QWidget* host = window();
    // The anchor is computed in the window's coordinates: a button at (10, 5) in a panel at (100,
    // 40) of the window starts at (110, 45).
    const QRectF bounds(QPointF(mapTo(host, QPoint(0, 0))), QSizeF(size()));
    popover_->showAtPoint(VXPopoverAnchor::hoverButtonAnchor(bounds, host->height(), popover_->position()), host);
}

void VXTrackingAreaButton::restore()
{
    image_ = normalImage_;
    update();
    if (popover_) {
        popover_->closePopover();
    }
}

void VXTrackingAreaButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    restore();
}

void VXTrackingAreaButton::wheelEvent(QWheelEvent* event)
{
    // The pointer may still be over the button, which then keeps its normal picture until it is
    // entered again.
    restore();
    event->accept();
}

void VXTrackingAreaButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Comes before the test for a missing picture, so that a button without one still shows its
    // keyboard focus.
    if (VXKeyboardFocus::showsRing(this)) {
        painter.setRenderHint(QPainter::Antialiasing);
        VXKeyboardFocus::paintRing(painter, QRectF(rect()), 4);
    }
    if (image_.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF imageSize = VXImage::logicalSize(image_);
    // A picture is only ever shrunk, keeping its shape: 32 × 16 in a 16 × 16 button becomes 16 ×
    // 8, drawn from (0, 4).
    if (imageSize.width() > width() || imageSize.height() > height()) {
        imageSize = imageSize.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    }
    const QPointF origin((width() - imageSize.width()) / 2, (height() - imageSize.height()) / 2);
    painter.drawPixmap(QRectF(origin, imageSize), image_, QRectF(image_.rect()));
}
