#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QWidget>

// The arrow popover: a frameless window that shows a controller's view next to a point of
// another window, with an arrow pointing at the point. It never takes focus and never becomes
// the active window, and it is shown exactly where asked (it does not look for a better place).
//
// Position names the side of the point on which the box appears: 0 left, 1 below, 2 right,
// 3 above (any other value is treated as 2). The arrow sits on the box's side that faces the point,
// in the middle of it; shown within an area (a screen), the box slides along that side as far as
// it must to stay inside, and the arrow moves the other way so that it still points at the point
// (its base stays on that side).
//
// Where transparent window parts show black (an X server without a compositing manager) the
// window is given the outline's shape as its mask, so nothing beside the rounded corners and the
// arrow is drawn; elsewhere it relies on transparency, with smooth edges.
//
// The window's geometry() is exactly the box and its arrow (no margin around them): callers place
// and test against it.
//
// The popover owns its content controller. It closes itself when the window it was shown in is
// destroyed. Threads: main thread only.
class VXPopover : public QWidget {
    Q_OBJECT
public:
    enum Position { Left = 0, Below = 1, Right = 2, Above = 3 };

    explicit VXPopover(QWidget* contentViewController = nullptr);
    ~VXPopover() override;

    // Takes ownership of the controller (a previous one is deleted).
    void setContentViewController(QWidget* controller);
    QWidget* contentViewController() const { return content_.data(); }

    bool animates() const { return animates_; }
    void setAnimates(bool on) { animates_ = on; }
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    qreal borderWidth() const { return borderWidth_; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    qreal arrowHeight() const { return arrowHeight_; }
    void setArrowHeight(qreal height);
    qreal arrowWidth() const { return arrowWidth_; }
    void setArrowWidth(qreal width);
    int position() const { return position_; }
    void setPosition(int position) { position_ = position; }

    // Shows the popover with its arrow at `point`, given in the coordinates of `window` (any widget
    // of it). Does nothing without a window or a content controller.
    void showAtPoint(QPointF point, QWidget* window);
    // The same, with the box kept inside `area` (global coordinates; an empty area keeps nothing).
    void showAtPoint(QPointF point, QWidget* window, const QRect& area);
    // Hides the popover; it can be shown again.
    void closePopover();
    bool isShown() const { return isVisible(); }

    // Where the popover window goes for an arrow tip at `anchor` (same coordinates as the anchor),
    // for a content of `contentSize`. `arrowShift` moves the arrow along its side, away from the
    // side's middle (towards the right or the bottom when positive).
    static QRectF frameForAnchor(QPointF anchor, QSizeF contentSize, int position, qreal arrowHeight,
                                 qreal arrowShift = 0);
    // Where the content lies inside the popover window.
    static QPointF contentOffset(int position, qreal arrowHeight);
    // The arrow's tip inside the popover window.
    static QPointF arrowTip(QSizeF contentSize, int position, qreal arrowHeight, qreal arrowShift = 0);
    // The box with its rounded corners and the arrow, in the popover window's coordinates.
    static QPainterPath outline(QSizeF contentSize, int position, qreal arrowHeight, qreal arrowWidth,
                                qreal arrowShift = 0);
    // The window's mask where transparency does not show: the outline's pixels.
    static QRegion windowShape(QSizeF contentSize, int position, qreal arrowHeight, qreal arrowWidth,
                               qreal arrowShift = 0);
    // How far the arrow must move along its side for the box, with its arrow tip at `anchor`, to
    // lie inside `area` (as far as the arrow's base can go without leaving its side).
    static qreal arrowShiftWithin(QPointF anchor, QSizeF contentSize, int position, qreal arrowHeight, qreal arrowWidth,
                                  const QRectF& area);
    // The arrow's shift of the last showing (0 unless it was kept within an area).
    qreal arrowShift() const { return arrowShift_; }
    // Whether the popover was last shown with a shape mask.
    bool isShaped() const { return shaped_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static inline constexpr qreal kCornerRadius = 4;

    static int normalisedPosition(int position);
    static QPainterPath arrowPath(QSizeF contentSize, int position, qreal arrowHeight, qreal arrowWidth,
                                  qreal arrowShift);

    QPointer<QWidget> content_;
    QPointer<QWidget> shownIn_;
    QMetaObject::Connection shownInDestroyed_;
    bool animates_ = false;
    QColor backgroundColor_ = Qt::white;
    QColor borderColor_ = QColor(0xD8, 0xD8, 0xD8);
    qreal borderWidth_ = 0;
    qreal arrowHeight_ = 6;
    qreal arrowWidth_ = 8;
    int position_ = Right;
    qreal arrowShift_ = 0;
    bool shaped_ = false;
};
