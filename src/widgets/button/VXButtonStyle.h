#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <cstdint>

// The pure rules behind VXButton's painting: which state's value shows, the corner mask and where
// image and title go. Coordinates are the button's own, origin top-left, y down.
namespace VXButtonStyle {

enum class State { Normal, Selected, Highlighted, Disabled, Hover };

struct Flags {
    bool enabled = true;
    bool selected = false;
    bool highlighted = false;
    bool hover = false;
};

// Which values are set, per state.
struct Presence {
    bool selected = false;
    bool highlighted = false;
    bool disabled = false;
    bool hover = false;
};

// Drawn mode: disabled → its value or normal; else selected, highlighted, hover in that order,
// each only when set; else normal.
State drawnState(const Flags& flags, const Presence& present);
// Layer mode: disabled; highlighted (over selection); selected; normal. Hover plays no part.
State layerState(const Flags& flags);

// Corner bits: 1 bottom-left (0, H), 2 bottom-right (W, H), 4 top-left (0, 0), 8 top-right (W, 0);
// −1 all four; 0 none (square whatever the radius).
QPainterPath backgroundPath(QSizeF size, qreal radius, std::int64_t rectCorners);

struct Insets {
    qreal top = 0;
    qreal bottom = 0;
    qreal left = 0;
    qreal right = 0;
};
// Where an item of `item` size goes in a button of `button` size: from the top (or, failing that,
// the bottom, or centred) and from the left (or the right, or centred); a 0 inset is unset. The
// bottom and right insets are added to the flush position, so negative values move inwards.
QPointF place(QSizeF button, QSizeF item, const Insets& insets, QSizeF offset);

} // namespace VXButtonStyle
