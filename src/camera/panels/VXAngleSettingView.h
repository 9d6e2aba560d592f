#pragma once

#include "widgets/base/VXWeakDelegate.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <cstdint>

class VXAngleSettingView;

// What the angle dial reports to its page.
class VXAngleSettingViewDelegate {
public:
    virtual ~VXAngleSettingViewDelegate() = default;
    // The mouse button was released over the enabled dial; `degree` is the angle it shows.
    virtual void angleSettingViewEnd(VXAngleSettingView* view, std::int32_t degree) = 0;
};

// A round dial with a needle for setting an angle in whole degrees (a conference camera's
// mounting angle). Dragging anywhere on it turns the needle towards the mouse; releasing the
// button tells the delegate the angle. The dial sends nothing to a device, and ignores the mouse
// until the page enables it.
//
// The angle counts clockwise from straight up: the mouse straight above the centre gives 360
// (not 0), to the right 90, below 180, to the left 270.
//
// Threads: main thread only.
class VXAngleSettingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialSize = 155;
    static constexpr QSize kNeedleSize{22, 93};

    explicit VXAngleSettingView(QWidget* parent = nullptr);

    VXAngleSettingViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(VXAngleSettingViewDelegate* delegate) { delegate_.set(delegate); }
    std::int32_t degree() const { return degree_; }
    // Shows the angle (no delegate message).
    void setDegree(std::int32_t degree);
    std::int32_t defaultDegree() const { return defaultDegree_; }
    // Kept for the page's reset button; the dial never reads it.
    void setDefaultDegree(std::int32_t degree) { defaultDegree_ = degree; }
    bool enable() const { return enable_; }
    void setEnable(bool enable) { enable_ = enable; }
    // The coloured needle (true) or the grey one (false); the mouse handling is unchanged.
    void angleViewEnable(bool enable);

    // How far the dial's background is turned, counter-clockwise, in degrees.
    double rotation() const { return rotation_; }
    bool needleGreyed() const { return needleGreyed_; }

    // The counter-clockwise angle of `point` from `reference` around `centre` (y upwards), in
    // degrees from 0 up to 360, computed in single precision as the dial does.
    static double angleFromPoint(QPointF point, QPointF centre, QPointF reference);
    // The whole-degree angle the dial settles on for a drag angle: 360 − angle, truncated.
    static std::int32_t degreeForAngle(double angle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A point of the widget in the dial's coordinates (origin lower-left, y upwards).
    QPointF toDial(QPointF widgetPoint) const;

    VXWeakDelegate<VXAngleSettingViewDelegate> delegate_;
    std::int32_t degree_ = 0;
    std::int32_t defaultDegree_ = 0;
    bool enable_ = false;
    bool needleGreyed_ = false;
    double rotation_ = 0;
    QPointF previousPoint_;
    QPixmap background_;
    QPixmap needle_;
    QPixmap greyNeedle_;
};
