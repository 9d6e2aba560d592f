/*
 * Works out which state a button shows, the outline of its background and the position of its
 * image or title. The functions share no data and touch no widget: each result follows from the
 * arguments alone.
 */
#include "widgets/button/VXButtonStyle.h"

namespace VXButtonStyle {

// A state that is on but has no value is passed over rather than ending the search: selected and
// hover both on, with only a hover value present, gives Hover. A disabled button never gets that
// far.
State drawnState(const Flags& flags, const Presence& present)
{
    if (!flags.enabled) {
        return present.disabled ? State::Disabled : State::Normal;
    }
    if (flags.selected && present.selected) {
        return State::Selected;
    }
    if (flags.highlighted && present.highlighted) {
        return State::Highlighted;
    }
    if (flags.hover && present.hover) {
        return State::Hover;
    }
    return State::Normal;
}

// Takes no Presence, so the state returned may have no value set; the caller has to cope with
// that.
State layerState(const Flags& flags)
{
    if (!flags.enabled) {
        return State::Disabled;
    }
    if (flags.highlighted) {
        return State::Highlighted;
    }
    if (flags.selected) {
        return State::Selected;
    }
    return State::Normal;
}

QPainterPath backgroundPath(QSizeF size, qreal radius, std::int64_t rectCorners)
{
    const qreal w = size.width();
    const qreal h = size.height();
    auto cornerRadius = [&](std::int64_t bit) -> qreal {
        if (rectCorners == 0) {
            return 0;
        }
        const bool set = rectCorners == -1 || (rectCorners & bit) != 0;
        // Limits the radius to half the shorter side so neighbouring arcs cannot overlap: a 40 by
        // 20 button asked for 16 gets 10.
        return set ? std::clamp<qreal>(radius, 0, std::min(w, h) / 2) : 0;
    };
    const qreal bottomLeft = cornerRadius(1);
    const qreal bottomRight = cornerRadius(2);
    const qreal topLeft = cornerRadius(4);
    const qreal topRight = cornerRadius(8);

    // Traced clockwise from the top edge. Qt measures arc angles anticlockwise from three o'clock,
    // hence the sweeps of -90. Each arc's box is twice the radius wide and starts where the
    // preceding line ended; a zero radius skips the arc and leaves a square corner.
    QPainterPath path;
    path.moveTo(topLeft, 0);
    path.lineTo(w - topRight, 0);
    if (topRight > 0) {
        path.arcTo(QRectF(w - 2 * topRight, 0, 2 * topRight, 2 * topRight), 90, -90);
    }
    path.lineTo(w, h - bottomRight);
    if (bottomRight > 0) {
        path.arcTo(QRectF(w - 2 * bottomRight, h - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight), 0, -90);
    }
    path.lineTo(bottomLeft, h);
    if (bottomLeft > 0) {
        path.arcTo(QRectF(0, h - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
    }
    path.lineTo(0, topLeft);
    if (topLeft > 0) {
        path.arcTo(QRectF(0, 0, 2 * topLeft, 2 * topLeft), 180, -90);
    }
    path.closeSubpath();
    return path;
}

// Top wins over bottom and left over right when both are set. A 20 by 10 item in a 100 by 40
// button with only bottom = -6 lands at x = 40, y = 40 - 10 - 6 = 24; the offset is then added.
QPointF place(QSizeF button, QSizeF item, const Insets& insets, QSizeF offset)
{
    qreal y = 0;
    if (insets.top != 0) {
        y = insets.top;
    } else if (insets.bottom != 0) {
        y = button.height() - item.height() + insets.bottom;
    } else {
        y = (button.height() - item.height()) / 2;
    }
    qreal x = 0;
    if (insets.left != 0) {
        x = insets.left;
    } else if (insets.right != 0) {
        x = button.width() - item.width() + insets.right;
    } else {
        x = (button.width() - item.width()) / 2;
    }
    return {x + offset.width(), y + offset.height()};
}

} // namespace VXButtonStyle
