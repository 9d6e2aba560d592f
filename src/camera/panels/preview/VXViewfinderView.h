#pragma once

#include <QLineF>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

// A transparent overlay over the camera preview that draws composition guides. It keeps itself on
// the largest 25:14 rectangle centred in its parent (the area the camera picture covers) and
// draws one of five guide types there in white, 1 point wide:
//   0 none, 1 rule-of-thirds grid, 2 golden-ratio lines (at 0.38 and 0.617), 3 centre cross,
//   4 a centred square as high as the overlay. Any other type draws nothing.
// The type changes what is drawn at the next repaint: the owner asks for one (update()).
//
// Threads: main thread only.
class VXViewfinderView : public QWidget {
    Q_OBJECT
public:
    // The picture's aspect ratio (25:14, not 16:9).
    static constexpr double kPictureAspectRatio = 1.7857142857142858;

    struct Insets {
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
        friend bool operator==(const Insets&, const Insets&) = default;
    };

    explicit VXViewfinderView(QWidget* parent = nullptr);
    ~VXViewfinderView() override;

    // Puts the guide type back to none.
    VXViewfinderView* initView();

    std::int32_t viewfinderType() const { return viewfinderType_; }
    // Stores the type only; the owner asks for the repaint.
    void setViewfinderType(std::int32_t type) { viewfinderType_ = type; }

    // The insets that put the overlay on the largest 25:14 rectangle centred in a parent of `size`.
    static Insets placementInsets(QSizeF size);
    // The guide lines of `type` on an overlay of `size`, with the origin at the lower-left corner
    // and y growing upwards; each line runs from edge to edge.
    static std::vector<QLineF> guideLines(std::int32_t type, QSizeF size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followParent();
    void placeInParent();

    std::int32_t viewfinderType_ = 0;
    QPointer<QWidget> observedParent_;
    bool placing_ = false;
};
