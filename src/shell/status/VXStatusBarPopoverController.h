#pragma once

#include "widgets/base/VXBaseViewController.h"

#include <QPointer>

// The content of the status item's popover: one given view, centred in a white box with corners
// of 4 points. The box leaves a margin around the view, as the desktop's own popovers do.
//
// Threads: main thread only.
class VXStatusBarPopoverController : public VXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kMargin = 12;
    static constexpr qreal kCornerRadius = 4;

    // Takes over `view`.
    explicit VXStatusBarPopoverController(QWidget* view, QWidget* parent = nullptr);

    QWidget* customView() const { return customView_.data(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> customView_;
};
