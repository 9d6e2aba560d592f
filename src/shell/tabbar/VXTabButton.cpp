#include "shell/tabbar/VXTabButton.h"

#include "widgets/base/VXAccessible.h"
#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popover/VXPopover.h"
#include "widgets/popover/VXPopoverController.h"
#include "widgets/popover/VXPopoverFactory.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

VXTabButton::VXTabButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab (and Ctrl+Tab moves between the tabs, VXTabBar); a click takes no focus.
    setFocusPolicy(Qt::TabFocus);
    VXKeyboardFocus::install();
    VXAccessible::install();
    // Hover is decided by position (the right edge is excluded), so the button follows every move.
    setMouseTracking(true);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) {
            action_(this);
        }
    });
}

VXTabButton::~VXTabButton() = default;

VXTabButton* VXTabButton::buttonWithNormalImage(const QPixmap& normalImage, const QColor& normalBackgroundColor,
                                                const QPixmap& selectedImage, const QColor& selectedBackgroundColor,
                                                const QPixmap& highlightedImage,
                                                const QColor& highlightedBackgroundColor, const QString& toolTips,
                                                Action action, QWidget* parent)
{
    auto* button = new VXTabButton(parent);
    // The hover image is drawn at the normal image's size.
    QPixmap hover = highlightedImage;
    if (!hover.isNull() && !normalImage.isNull() && VXImage::logicalSize(hover) != VXImage::logicalSize(normalImage)) {
        const QSizeF size = VXImage::logicalSize(normalImage);
        hover =
            hover.scaled((size * hover.devicePixelRatio()).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    button->action_ = std::move(action);
    button->normalImage_ = normalImage;
    button->image_ = normalImage;
    button->selectedImage_ = selectedImage;
    button->highlightedImage_ = hover;
    button->normalBackgroundColor_ = normalBackgroundColor;
    button->selectedBackgroundColor_ = selectedBackgroundColor;
    button->highlightedBackgroundColor_ = highlightedBackgroundColor;
    button->background_ = normalBackgroundColor;
    button->setToolTips(toolTips);
    button->setSelected(false);
    return button;
}

void VXTabButton::setSelected(bool selected)
{
    const bool changed = selected_ != selected;
    selected_ = selected;
    if (changed) {
        VXAccessible::stateChanged(this, false);
    }
    if (!normalImage_.isNull() && !selectedImage_.isNull()) {
        image_ = selected ? selectedImage_ : normalImage_;
    }
    if (normalBackgroundColor_.isValid() && selectedBackgroundColor_.isValid()) {
        background_ = selected ? selectedBackgroundColor_ : normalBackgroundColor_;
    }
    update();
}

void VXTabButton::setToolTips(const QString& text)
{
    toolTips_ = text;
    // Measuring and laying out the text is left to the first hover: five tooltips built with the
    // bar would hold up the window's first frame for popovers nobody may ever see.
    popover_.reset();
}

VXPopover* VXTabButton::tooltipPopover()
{
    if (!popover_ && !toolTips_.isEmpty()) {
        popover_ = VXPopoverFactory::popoverWithVXStyle(new VXPopoverController(toolTips_));
    }
    return popover_.get();
}

QRect VXTabButton::hoverRect() const
{
    return QRect(0, 0, qMax(0, width() - kHoverInsetRight), height());
}

void VXTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (background_.isValid() && background_.alpha() > 0) {
        painter.fillRect(rect(), background_);
    }
    if (!image_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF size = VXImage::logicalSize(image_);
        const QRectF target((width() - size.width()) / 2.0, (height() - size.height()) / 2.0, size.width(),
                            size.height());
        painter.drawPixmap(target, image_, QRectF(image_.rect()));
    }
    if (VXKeyboardFocus::showsRing(this)) {
        VXKeyboardFocus::paintRing(painter, QRectF(rect()).adjusted(4, 2, -4, -2), 6);
    }
}

void VXTabButton::trackPosition(QPointF position)
{
    const bool inside = hoverRect().contains(position.toPoint());
    if (inside && !hovering_) {
        mouseEntered();
    } else if (!inside && hovering_) {
        mouseExited();
    }
}

void VXTabButton::mouseMoveEvent(QMouseEvent* event)
{
    trackPosition(event->position());
    QAbstractButton::mouseMoveEvent(event);
}

void VXTabButton::mousePressEvent(QMouseEvent* event)
{
    // Still hovering, so the tooltip does not come back until the mouse has left.
    if (popover_) {
        popover_->closePopover();
    }
    QAbstractButton::mousePressEvent(event);
}

void VXTabButton::enterEvent(QEnterEvent* event)
{
    trackPosition(event->position());
    QAbstractButton::enterEvent(event);
}

void VXTabButton::leaveEvent(QEvent* event)
{
    if (hovering_) {
        mouseExited();
    }
    QAbstractButton::leaveEvent(event);
}

void VXTabButton::hideEvent(QHideEvent* event)
{
    // A page switch or a rebuild may hide the bar under the mouse: never leave a tooltip behind.
    if (hovering_) {
        mouseExited();
    }
    QAbstractButton::hideEvent(event);
}

void VXTabButton::mouseEntered()
{
    hovering_ = true;
    if (VXPopover* popover = tooltipPopover()) {
        popover->showAtPoint(QPointF(width() - kHoverInsetRight, height() / 2.0), this);
    }
    if (!selected_ && !highlightedImage_.isNull()) {
        image_ = highlightedImage_;
        update();
    }
}

void VXTabButton::mouseExited()
{
    hovering_ = false;
    if (popover_) {
        popover_->closePopover();
    }
    if (!selected_ && !normalImage_.isNull()) {
        image_ = normalImage_;
        update();
    }
}
