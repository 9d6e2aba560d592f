/*
 * Shows a content widget in a frameless window with an arrow whose tip lies on a given point. The
 * static functions hold the geometry and work from their arguments alone; showAtPoint() feeds them
 * the content's size and the stored settings, then places the content and the window. The arrow
 * shift and the mask choice it stores are read again by paintEvent(), so painting matches the last
 * showing. Changes to the content, position or arrow size therefore need another showAtPoint() to
 * reach the window's geometry.
 */
#include "widgets/popover/VXPopover.h"

#include "platform/core/WindowTransparency.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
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
    // Qt would drop this connection only in the QObject destructor, after this class's members are
    // gone. Dropping it first keeps the closure from calling into a half-destroyed popover.
    disconnect(shownInDestroyed_);
}

void VXPopover::setContentViewController(QWidget* controller)
{
    // Setting the same controller again must not delete it.
    if (content_ && content_ != controller) {
        delete content_.data();
    }
    content_ = controller;
    if (controller) {
        controller->setParent(this);
        controller->setFocusPolicy(Qt::NoFocus);
        // Reparenting hides the widget; this lets it appear together with the popover.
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
    // A negative width counts as no border, which paintEvent() tells by zero.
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

QRectF VXPopover::frameForAnchor(QPointF anchor, QSizeF contentSize, int position, qreal arrowHeight, qreal arrowShift)
{
    const qreal cw = contentSize.width();
    const qreal ch = contentSize.height();
    switch (normalisedPosition(position)) {
        case Left:
            // The shift is taken off the window's place here and added to the tip in arrowTip(),
            // so the two cancel and the tip stays on the anchor. With anchor (100, 100), content
            // 80 x 40 and arrow height 6, the frame is (14, 80) sized 86 x 40, and its right edge
            // is at 100.
            return {anchor.x() - arrowHeight - cw, anchor.y() - ch / 2 - arrowShift, cw + arrowHeight, ch};
        case Below:
            return {anchor.x() - cw / 2 - arrowShift, anchor.y(), cw, ch + arrowHeight};
        case Above:
            return {anchor.x() - cw / 2 - arrowShift, anchor.y() - ch - arrowHeight, cw, ch + arrowHeight};
        default:
            return {anchor.x(), anchor.y() - ch / 2 - arrowShift, cw + arrowHeight, ch};
    }
}

// Example for Below: anchor x 190, content 80 wide, arrow 8 wide, area from 0 to 200. The frame
// spans 150 to 230 and runs out by 30, so the shift is 30. The box then spans 120 to 200, and the
// tip, 70 into it, is still at 190.
qreal VXPopover::arrowShiftWithin(QPointF anchor, QSizeF contentSize, int position, qreal arrowHeight, qreal arrowWidth,
                                  const QRectF& area)
{
    if (area.isEmpty()) {
        return 0;
    }
    const QRectF frame = frameForAnchor(anchor, contentSize, position, arrowHeight);
    // Only the axis along the arrow's side is corrected; running out of the area on the other axis
    // changes nothing.
    const bool alongX = normalisedPosition(position) == Below || normalisedPosition(position) == Above;
    const qreal start = alongX ? frame.left() : frame.top();
    const qreal end = alongX ? frame.right() : frame.bottom();
    const qreal areaStart = alongX ? area.left() : area.top();
    const qreal areaEnd = alongX ? area.right() : area.bottom();
    // The box moves back by as much as it runs out at its far end, or on by as much as it runs out
    // at its near end; the arrow moves the other way within the box.
    qreal shift = 0;
    if (end > areaEnd) {
        shift = end - areaEnd;
    }
    // Checked second, so the near end wins when the box is longer than the area. A start of -10
    // against an area starting at 0 gives -10, which moves the box on by 10.
    if (start - shift < areaStart) {
        shift = start - areaStart;
    }
    const qreal side = alongX ? contentSize.width() : contentSize.height();
    // The arrow's base may reach the end of the side (a box in a screen's corner has a square
    // corner there), never past it.
    const qreal reach = std::max<qreal>(0, side / 2 - arrowWidth / 2);
    return std::clamp(shift, -reach, reach);
}

QPointF VXPopover::contentOffset(int position, qreal arrowHeight)
{
    switch (normalisedPosition(position)) {
        case Right:
            return {arrowHeight, 0};
        case Below:
            return {0, arrowHeight};
        // Left and Above both come here: their arrow lies beyond the content's far side, so the
        // content starts at the window's origin.
        default:
            return {0, 0};
    }
}

QPointF VXPopover::arrowTip(QSizeF contentSize, int position, qreal arrowHeight, qreal arrowShift)
{
    const qreal cw = contentSize.width();
    const qreal ch = contentSize.height();
    switch (normalisedPosition(position)) {
        case Left:
            return {cw + arrowHeight, ch / 2 + arrowShift};
        case Below:
            return {cw / 2 + arrowShift, 0};
        case Above:
            return {cw / 2 + arrowShift, ch + arrowHeight};
        default:
            return {0, ch / 2 + arrowShift};
    }
}

void VXPopover::showAtPoint(QPointF point, QWidget* window)
{
    // The null rectangle counts as an empty area, which gives a shift of 0.
    showAtPoint(point, window, QRect());
}

void VXPopover::showAtPoint(QPointF point, QWidget* window, const QRect& area)
{
    if (!window || !content_) {
        return;
    }
    // Connecting only when the window changes keeps repeated showings from piling up connections.
    // The guarded pointer is null once the old window is gone, so a new window is then seen as
    // different.
    if (shownIn_ != window) {
        disconnect(shownInDestroyed_);
        shownIn_ = window;
        shownInDestroyed_ = connect(window, &QObject::destroyed, this, [this]() { closePopover(); });
    }
    const QSizeF contentSize = content_->size();
    // Only the window's origin is mapped, in whole pixels; adding the point afterwards keeps its
    // fraction until the frame is rounded.
    const QPointF globalAnchor = QPointF(window->mapToGlobal(QPoint(0, 0))) + point;
    arrowShift_ = arrowShiftWithin(globalAnchor, contentSize, position_, arrowHeight_, arrowWidth_, QRectF(area));
    const QRectF frame = frameForAnchor(globalAnchor, contentSize, position_, arrowHeight_, arrowShift_);
    const QPointF offset = contentOffset(position_, arrowHeight_);
    content_->move(static_cast<int>(std::lround(offset.x())), static_cast<int>(std::lround(offset.y())));
    setGeometry(QRect(static_cast<int>(std::lround(frame.x())), static_cast<int>(std::lround(frame.y())),
                      static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height()))));
    // Without a compositor the window's transparent corners and the area beside the arrow would
    // show black: the window takes the outline's shape instead.
    shaped_ = !platform::WindowTransparency::shows();
    if (shaped_) {
        setMask(windowShape(contentSize, position_, arrowHeight_, arrowWidth_, arrowShift_));
    } else {
        // An earlier showing may have left a mask, since transparency is asked for anew each time.
        clearMask();
    }
    show();
    // A popover that is already visible gets no repaint from show(), though its arrow or colours
    // may differ now.
    update();
}

void VXPopover::closePopover()
{
    // The content and the connection to the window are kept for the next showing.
    hide();
}

QPainterPath VXPopover::arrowPath(QSizeF contentSize, int position, qreal arrowHeight, qreal arrowWidth,
                                  qreal arrowShift)
{
    // The triangle's base lies on the content box's edge and its point on the tip, all in the
    // popover window's coordinates.
    const QRectF box(contentOffset(position, arrowHeight), contentSize);
    const QPointF tip = arrowTip(contentSize, position, arrowHeight, arrowShift);
    const qreal half = arrowWidth / 2;

    QPainterPath arrow;
    switch (normalisedPosition(position)) {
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
    return arrow;
}

QPainterPath VXPopover::outline(QSizeF contentSize, int position, qreal arrowHeight, qreal arrowWidth, qreal arrowShift)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(contentOffset(position, arrowHeight), contentSize), kCornerRadius, kCornerRadius);
    // Uniting the two gives one shape without a seam, used both for filling and for the mask.
    return shape.united(arrowPath(contentSize, position, arrowHeight, arrowWidth, arrowShift));
}

QRegion VXPopover::windowShape(QSizeF contentSize, int position, qreal arrowHeight, qreal arrowWidth, qreal arrowShift)
{
    // A region is made of whole pixels, so the curve is flattened to a polygon and its points
    // rounded to integers.
    return QRegion(outline(contentSize, position, arrowHeight, arrowWidth, arrowShift).toFillPolygon().toPolygon(),
                   Qt::WindingFill);
}

void VXPopover::paintEvent(QPaintEvent*)
{
    // The content may have been deleted while the window is still visible, and every measure below
    // depends on its size.
    if (!content_) {
        return;
    }
    const QSizeF contentSize = content_->size();
    QPainter painter(this);
    if (shaped_) {
        // The mask cuts the outline; filled edge to edge, no half-covered edge pixel blends with
        // the black that stands for transparency here.
        painter.fillRect(rect(), backgroundColor_);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (borderWidth_ > 0) {
        // A pen is centred on its path. With a border of 2 the box moves in by 1, and the stroke
        // covers the outermost 2 units instead of being cut at the window's edge.
        const qreal inset = borderWidth_ / 2;
        const QRectF box(contentOffset(position_, arrowHeight_), contentSize);
        QPainterPath inner;
        inner.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), kCornerRadius, kCornerRadius);
        painter.setPen(QPen(borderColor_, borderWidth_));
        painter.setBrush(backgroundColor_);
        painter.drawPath(inner.united(arrowPath(contentSize, position_, arrowHeight_, arrowWidth_, arrowShift_)));
    } else {
        painter.fillPath(outline(contentSize, position_, arrowHeight_, arrowWidth_, arrowShift_), backgroundColor_);
    }
}
