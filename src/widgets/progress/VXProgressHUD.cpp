#include "widgets/progress/VXProgressHUD.h"

#include "platform/core/ClockTimer.h"
#include "widgets/base/VXOverlayPin.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int kRingRadius = 16;
constexpr int kRingWidth = 3;
constexpr int kDegreesPerFrame = 30;
constexpr char kObjectName[] = "progressHUD";
} // namespace

VXProgressHUD::VXProgressHUD(QWidget* view) : QWidget(view)
{
    setObjectName(QLatin1String(kObjectName));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    timer_ = new platform::ClockTimer(this);
    connect(timer_, &platform::ClockTimer::timeout, this, &VXProgressHUD::tick);
}

VXProgressHUD* VXProgressHUD::showHUDAddedTo(QWidget* view, bool animated)
{
    if (view == nullptr) {
        return nullptr;
    }
    auto* hud = new VXProgressHUD(view);
    hud->fadeIn_ = animated;
    hud->opacity_ = animated ? 0.0 : 1.0;
    hud->startMs_ = platform::Clock::instance().nowMs();
    VXOverlayPin::pin(hud, view);
    // Keys typed while a request runs must not reach the form under the overlay.
    hud->setFocus();
    hud->timer_->start(kFrameMs);
    return hud;
}

VXProgressHUD* VXProgressHUD::HUDForView(QWidget* view)
{
    if (view == nullptr) {
        return nullptr;
    }
    const QList<VXProgressHUD*> huds =
        view->findChildren<VXProgressHUD*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
    for (auto it = huds.crbegin(); it != huds.crend(); ++it) {
        if (!(*it)->hiding_) {
            return *it;
        }
    }
    return nullptr;
}

bool VXProgressHUD::hideHUDForView(QWidget* view, bool animated)
{
    VXProgressHUD* hud = HUDForView(view);
    if (hud == nullptr) {
        return false;
    }
    hud->hideAnimated(animated);
    return true;
}

void VXProgressHUD::hideAnimated(bool animated)
{
    hiding_ = true;
    if (!animated) {
        hide();
        deleteLater();
        return;
    }
    hideStartMs_ = platform::Clock::instance().nowMs();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VXProgressHUD::tick()
{
    const std::int64_t now = platform::Clock::instance().nowMs();
    angle_ = (angle_ + kDegreesPerFrame) % 360;
    if (hideStartMs_ >= 0) {
        const qreal left = 1.0 - static_cast<qreal>(now - hideStartMs_) / kFadeOutMs;
        if (left <= 0) {
            timer_->stop();
            hide();
            deleteLater();
            return;
        }
        opacity_ = std::min(opacity_, left);
    } else if (fadeIn_) {
        opacity_ = std::min<qreal>(1.0, static_cast<qreal>(now - startMs_) / kFadeInMs);
    }
    update();
}

bool VXProgressHUD::event(QEvent* event)
{
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

void VXProgressHUD::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const QRectF box((width() - kBoxSize) / 2.0, (height() - kBoxSize) / 2.0, kBoxSize, kBoxSize);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 8, 8);
    painter.fillPath(rounded, QColor(0, 0, 0, 170));
    const QRectF ring(box.center().x() - kRingRadius, box.center().y() - kRingRadius, 2 * kRingRadius, 2 * kRingRadius);
    painter.setPen(QPen(QColor(255, 255, 255, 60), kRingWidth));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Qt::white, kRingWidth, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock.
    painter.drawArc(ring, -angle_ * 16, 100 * 16);
}
