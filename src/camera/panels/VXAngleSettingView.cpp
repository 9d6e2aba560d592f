#include "camera/panels/VXAngleSettingView.h"
#include "foundation/log/VXLogger.h"

#include "widgets/extensions/VXImage.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// Degrees per radian, as the dial has always converted.
constexpr double kDegreesPerRadian = 57.29577951308232;
} // namespace

VXAngleSettingView::VXAngleSettingView(QWidget* parent) : QWidget(parent)
{
    background_ = VXImage::imageNamed(QStringLiteral("RoundShape"), QSizeF(kDialSize, kDialSize));
    needle_ = VXImage::imageNamed(QStringLiteral("AngleNeedle"), QSizeF(kNeedleSize));
    greyNeedle_ = VXImage::imageNamed(QStringLiteral("AngleNeedlegrey"), QSizeF(kNeedleSize));
    resize(kDialSize, kDialSize);
}

void VXAngleSettingView::setDegree(std::int32_t degree)
{
    degree_ = degree;
    rotation_ = 360.0 - degree;
    update();
}

void VXAngleSettingView::angleViewEnable(bool enable)
{
    needleGreyed_ = !enable;
    update();
}

double VXAngleSettingView::angleFromPoint(QPointF point, QPointF centre, QPointF reference)
{
    const float a1 = std::atan2(static_cast<float>(point.y() - centre.y()), static_cast<float>(point.x() - centre.x()));
    const float a0 =
        std::atan2(static_cast<float>(reference.y() - centre.y()), static_cast<float>(reference.x() - centre.x()));
    const float difference = a1 - a0;
    double angle = kDegreesPerRadian * static_cast<double>(difference);
    if (angle < 0) {
        angle += 360;
    }
    return angle;
}

std::int32_t VXAngleSettingView::degreeForAngle(double angle)
{
    return static_cast<std::int32_t>(360 - angle);
}

QPointF VXAngleSettingView::toDial(QPointF widgetPoint) const
{
    return {widgetPoint.x(), height() - widgetPoint.y()};
}

void VXAngleSettingView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!enable_) {
        return;
    }
    // The angle is always measured from straight up, wherever the press was.
    previousPoint_ = QPointF(width() / 2.0, height());
}

void VXAngleSettingView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!enable_) {
        return;
    }
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double angle = angleFromPoint(toDial(event->position()), centre, previousPoint_);
    rotation_ = angle;
    setDegree(degreeForAngle(angle)); // settles on whole degrees
    VX_LOG_DEBUG(QStringLiteral("degree == %1").arg(angle, 0, 'f', 6));
}

void VXAngleSettingView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!enable_) {
        return;
    }
    if (VXAngleSettingViewDelegate* delegate = delegate_.get()) {
        delegate->angleSettingViewEnd(this, degree_);
    }
}

void VXAngleSettingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The background turns about its centre, counter-clockwise by `rotation_`; the needle is part
    // of it, standing up from 11 points below the centre.
    const QPointF centre(kDialSize / 2.0, kDialSize / 2.0);
    painter.translate(centre);
    painter.rotate(-rotation_);
    painter.translate(-centre);
    painter.drawPixmap(QRectF(0, 0, kDialSize, kDialSize), background_, QRectF(background_.rect()));
    const QPixmap& needle = needleGreyed_ ? greyNeedle_ : needle_;
    const QRectF needleRect(kDialSize / 2.0 - kNeedleSize.width() / 2.0, kDialSize / 2.0 + 11 - kNeedleSize.height(),
                            kNeedleSize.width(), kNeedleSize.height());
    painter.drawPixmap(needleRect, needle, QRectF(needle.rect()));
}
