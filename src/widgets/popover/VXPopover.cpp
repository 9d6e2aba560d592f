#include "widgets/popover/VXPopover.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

VXPopover::VXPopover(QWidget* contentViewController)
    : QWidget(nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    if (contentViewController) {
        setContentViewController(contentViewController);
    }
}

VXPopover::~VXPopover()
{
    disconnect(shownInDestroyed_);
}

void VXPopover::setContentViewController(QWidget* controller)
{
    if (content_ && content_ != controller) {
        delete content_.data();
    }
    content_ = controller;
    if (controller) {
        controller->setParent(this);
        controller->setFocusPolicy(Qt::NoFocus);
        controller->show();
    }
}

void VXPopover::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    update();
}

void VXPopover::setBorderWidth(qreal width)
{
    borderWidth_ = std::max<qreal>(0, width);
    update();
}

void VXPopover::setBorderColor(const QColor& color)
{
    borderColor_ = color;
    update();
}

void VXPopover::setArrowHeight(qreal height)
{
    arrowHeight_ = std::max<qreal>(0, height);
}

void VXPopover::setArrowWidth(qreal width)
{
    arrowWidth_ = std::max<qreal>(0, width);
}

int VXPopover::normalisedPosition(int position)
{
    return (position >= Left && position <= Above) ? position : Right;
}

QRectF VXPopover::frameForAnchor(QPointF anchor, QSizeF contentSize, int position, qreal arrowHeight)
{
    const qreal cw = contentSize.width();
    const qreal ch = contentSize.height();
    switch (normalisedPosition(position)) {
        case Left:
            return {anchor.x() - arrowHeight - cw, anchor.y() - ch / 2, cw + arrowHeight, ch};
        case Below:
            return {anchor.x() - cw / 2, anchor.y(), cw, ch + arrowHeight};
        case Above:
            return {anchor.x() - cw / 2, anchor.y() - ch - arrowHeight, cw, ch + arrowHeight};
        default:
            return {anchor.x(), anchor.y() - ch / 2, cw + arrowHeight, ch};
    }
}

QPointF VXPopover::contentOffset(int position, qreal arrowHeight)
{
    switch (normalisedPosition(position)) {
        case Right:
            return {arrowHeight, 0};
        case Below:
            return {0, arrowHeight};
        default:
            return {0, 0};
    }
}

QPointF VXPopover::arrowTip(QSizeF contentSize, int position, qreal arrowHeight)
{
    const qreal cw = contentSize.width();
    const qreal ch = contentSize.height();
    switch (normalisedPosition(position)) {
        case Left:
            return {cw + arrowHeight, ch / 2};
        case Below:
            return {cw / 2, 0};
        case Above:
            return {cw / 2, ch + arrowHeight};
        default:
            return {0, ch / 2};
    }
}

void VXPopover::showAtPoint(QPointF point, QWidget* window)
{
    if (!window || !content_) {
        return;
    }
    if (shownIn_ != window) {
        disconnect(shownInDestroyed_);
        shownIn_ = window;
        shownInDestroyed_ = connect(window, &QObject::destroyed, this, [this]() { closePopover(); });
    }
    const QSizeF contentSize = content_->size();
    const QPointF globalAnchor = QPointF(window->mapToGlobal(QPoint(0, 0))) + point;
    const QRectF frame = frameForAnchor(globalAnchor, contentSize, position_, arrowHeight_);
    const QPointF offset = contentOffset(position_, arrowHeight_);
    content_->move(static_cast<int>(std::lround(offset.x())), static_cast<int>(std::lround(offset.y())));
    setGeometry(QRect(static_cast<int>(std::lround(frame.x())), static_cast<int>(std::lround(frame.y())),
                      static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height()))));
    show();
    update();
}

void VXPopover::closePopover()
{
    hide();
}

void VXPopover::paintEvent(QPaintEvent*)
{
    if (!content_) {
        return;
    }
    const QSizeF contentSize = content_->size();
    const QPointF offset = contentOffset(position_, arrowHeight_);
    const QRectF box(offset, contentSize);
    const QPointF tip = arrowTip(contentSize, position_, arrowHeight_);
    const qreal half = arrowWidth_ / 2;

    QPainterPath arrow;
    switch (normalisedPosition(position_)) {
        case Left:
            arrow.moveTo(box.right(), tip.y() - half);
            arrow.lineTo(tip);
            arrow.lineTo(box.right(), tip.y() + half);
            break;
        case Below:
            arrow.moveTo(tip.x() - half, box.top());
            arrow.lineTo(tip);
            arrow.lineTo(tip.x() + half, box.top());
            break;
        case Above:
            arrow.moveTo(tip.x() - half, box.bottom());
            arrow.lineTo(tip);
            arrow.lineTo(tip.x() + half, box.bottom());
            break;
        default:
            arrow.moveTo(box.left(), tip.y() - half);
            arrow.lineTo(tip);
            arrow.lineTo(box.left(), tip.y() + half);
            break;
    }
    arrow.closeSubpath();

    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);
    shape = shape.united(arrow);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (borderWidth_ > 0) {
        const qreal inset = borderWidth_ / 2;
        painter.setPen(QPen(borderColor_, borderWidth_));
        painter.setBrush(backgroundColor_);
        QPainterPath inner;
        inner.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), 4, 4);
        painter.drawPath(inner.united(arrow));
    } else {
        painter.fillPath(shape, backgroundColor_);
    }
}
