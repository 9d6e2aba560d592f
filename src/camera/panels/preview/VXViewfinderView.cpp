/*
 * Lays a transparent child widget over the picture's area of its parent and draws guide lines on
 * it. A resize of the parent, seen through an event filter, and the widget's own move and resize
 * events all end in placeInParent(), which works out the rectangle and applies it. Painting is
 * separate: it takes the lines for the stored type from guideLines(), which counts y upwards, and
 * converts them to Qt's coordinates. The two geometry functions are static and depend on their
 * arguments alone.
 */
#include "camera/panels/preview/VXViewfinderView.h"
#include "foundation/log/VXLogger.h"

#include "widgets/base/VXYUpGeometry.h"

#include <QEvent>
#include <QPainter>

VXViewfinderView::VXViewfinderView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks go to the preview and the page below; the guides are only drawn.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The base constructor sets the parent before this class's changeEvent() can be reached, so
    // the first parent is picked up here.
    followParent();
}

VXViewfinderView::~VXViewfinderView()
{
    // The QPointer is null once the parent is gone, so the filter is taken off an existing parent
    // only.
    if (observedParent_) {
        observedParent_->removeEventFilter(this);
    }
    VX_LOG_DEBUG("VXViewfinderView release");
}

VXViewfinderView* VXViewfinderView::initView()
{
    viewfinderType_ = 0;
    return this;
}

VXViewfinderView::Insets VXViewfinderView::placementInsets(QSizeF size)
{
    const double width = size.width();
    const double height = size.height();
    Insets insets;
    // A parent of 1000 x 1000 is too high (1000 * 25 / 14 is about 1786, more than 1000): the
    // picture is 560 high, with 220 above and below. A parent of 2000 x 560 is too wide: the
    // picture is 1000 wide, with 500 on each side.
    if (height * kPictureAspectRatio > width) {
        insets.top = insets.bottom = (height - width / kPictureAspectRatio) / 2;
    } else {
        insets.left = insets.right = (width - height * kPictureAspectRatio) / 2;
    }
    return insets;
}

std::vector<QLineF> VXViewfinderView::guideLines(std::int32_t type, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const auto vertical = [h](double x) { return QLineF(x, 0, x, h); };
    const auto horizontal = [w](double y) { return QLineF(0, y, w, y); };
    switch (type) {
        case 1:
            return {vertical(1 * w / 3), vertical(2 * w / 3), horizontal(1 * h / 3), horizontal(2 * h / 3)};
        case 2:
            return {vertical(0.38 * w), vertical(0.617 * w), horizontal(0.38 * h), horizontal(0.617 * h)};
        case 3:
            return {vertical(0.5 * w), horizontal(0.5 * h)};
        case 4: {
            // On an overlay of 250 x 140 the square runs from x = 55 to x = 195.
            const double left = (w - h) * 0.5;
            const double right = left + h;
            return {QLineF(left, 0, left, h), QLineF(right, 0, right, h), QLineF(left, 0, right, 0),
                    QLineF(left, h, right, h)};
        }
        default:
            return {};
    }
}

void VXViewfinderView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends ParentChange after the new parent is set, so parentWidget() already returns it.
    if (event->type() == QEvent::ParentChange) {
        followParent();
    }
}

void VXViewfinderView::followParent()
{
    QWidget* parent = parentWidget();
    // Also covers no parent before and none now. Without this return the same parent would be
    // filtered and placed again for nothing.
    if (parent == observedParent_) {
        return;
    }
    if (observedParent_) {
        observedParent_->removeEventFilter(this);
    }
    observedParent_ = parent;
    if (parent != nullptr) {
        parent->installEventFilter(this);
        placeInParent();
    }
}

bool VXViewfinderView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == observedParent_ && event->type() == QEvent::Resize) {
        placeInParent();
    }
    // The resize is only watched: the base class lets the event through, so the parent still
    // handles it.
    return QWidget::eventFilter(watched, event);
}

void VXViewfinderView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeInParent();
}

void VXViewfinderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeInParent();
}

void VXViewfinderView::placeInParent()
{
    // Whatever moved the overlay, it goes back onto the picture's area of its parent. Placing it
    // moves it again, which lands here once more with the same result.
    QWidget* parent = parentWidget();
    // setGeometry() below can send move and resize events at once, and both handlers call this
    // method; the flag ends that nested call.
    if (parent == nullptr || placing_) {
        return;
    }
    placing_ = true;
    const QSizeF size = parent->size();
    const Insets insets = placementInsets(size);
    setGeometry(QRectF(insets.left, insets.top, size.width() - insets.left - insets.right,
                       size.height() - insets.top - insets.bottom)
                    .toRect());
    placing_ = false;
}

void VXViewfinderView::paintEvent(QPaintEvent*)
{
    const std::vector<QLineF> lines = guideLines(viewfinderType_, size());
    if (lines.empty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    const qreal height = this->height();
    for (const QLineF& line : lines) {
        painter.drawLine(VXYUpGeometry::pointToQt(line.p1(), height), VXYUpGeometry::pointToQt(line.p2(), height));
    }
}
