#include "widgets/modal/VXPopUpBaseView.h"

#include "platform/core/Clock.h"
#include "platform/core/ClockTimer.h"
#include "platform/core/PlatformLog.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/base/VXOverlayPin.h"
#include "widgets/extensions/VXColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace {
constexpr std::int64_t kShakeFrameMs = 16;
}

VXPopUpBaseView::VXPopUpBaseView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    shakeTimer_ = new platform::ClockTimer(this);
    connect(shakeTimer_, &platform::ClockTimer::timeout, this, [this]() { shakeStep(); });
}

VXPopUpBaseView::~VXPopUpBaseView() = default;

void VXPopUpBaseView::showPopView(QWidget* content)
{
    show(content, true);
}

void VXPopUpBaseView::showPopView(QWidget* content, QSizeF size)
{
    if (content) {
        content->resize(size.toSize());
    }
    show(content, true);
}

void VXPopUpBaseView::showPopViewWithoutBlack(QWidget* content)
{
    show(content, false);
}

void VXPopUpBaseView::showPopViewWithoutBlack(QWidget* content, QSizeF size)
{
    if (content) {
        content->resize(size.toSize());
    }
    show(content, false);
}

void VXPopUpBaseView::show(QWidget* content, bool dim)
{
    dimmed_ = dim;
    popUpView_ = content;
    if (content) {
        content->setParent(this);
        if (content->size().isEmpty()) {
            content->resize(content->sizeHint());
        }
        content->show();
    }
    QWidget* host = nullptr;
    if (content && content->window() != content && content->window() != this) {
        host = VXHostWindow::contentView(content->window());
    }
    if (!host) {
        host = VXHostWindow::mainContentView();
    }
    if (!host) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn, QStringLiteral("pop-up not shown: no main window"));
        if (!parentWidget()) {
            deleteLater(); // nobody holds it
        }
        return;
    }
    VXOverlayPin::pin(this, host);
    centreContent();
    setFocus();
    update();
}

void VXPopUpBaseView::centreContent()
{
    if (!popUpView_) {
        return;
    }
    const QSize size = popUpView_->size();
    popUpView_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void VXPopUpBaseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreContent();
}

void VXPopUpBaseView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (dimmed_) {
        painter.fillRect(rect(), VXColor::colorWithHex(0x000000, 0.5f));
    }
    if (isShaking() && popUpView_ && !shakeSnapshot_.isNull()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF frame(popUpView_->geometry());
        painter.translate(frame.center());
        painter.rotate(-shakeAngle_ * 180.0 / std::numbers::pi);
        painter.translate(-frame.width() / 2, -frame.height() / 2);
        painter.drawPixmap(QRectF(QPointF(0, 0), frame.size()), shakeSnapshot_, QRectF(shakeSnapshot_.rect()));
    }
}

void VXPopUpBaseView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!popUpView_) {
        return;
    }
    if (popUpView_->geometry().contains(event->position().toPoint()) && !isShaking()) {
        return; // a blank part of the card
    }
    if (!popUpView_->geometry().contains(event->position().toPoint())) {
        shake();
    }
}

void VXPopUpBaseView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void VXPopUpBaseView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void VXPopUpBaseView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

qreal VXPopUpBaseView::shakeAngleAt(std::int64_t elapsedMs)
{
    constexpr qreal amplitude = std::numbers::pi / 300;
    if (elapsedMs < 0 || elapsedMs >= kShakeCycleMs * kShakeRepeats) {
        return 0;
    }
    // Key frames at 0, 25, 50, 75 and 100 ms: +a, 0, −a, 0, +a, linear between them.
    const qreal values[] = {amplitude, 0, -amplitude, 0, amplitude};
    const qreal phase = static_cast<qreal>(elapsedMs % kShakeCycleMs) / (kShakeCycleMs / 4.0);
    const int segment = std::min(3, static_cast<int>(phase));
    const qreal t = phase - segment;
    return values[segment] + (values[segment + 1] - values[segment]) * t;
}

bool VXPopUpBaseView::isShaking() const
{
    return shakeTimer_->isActive();
}

void VXPopUpBaseView::shake()
{
    if (!popUpView_) {
        return;
    }
    // Widgets cannot turn: a snapshot of the card turns in its place while the card is hidden. A new
    // shake replaces one still running.
    if (!isShaking()) {
        shakeSnapshot_ = popUpView_->grab();
    }
    shakeStartMs_ = platform::Clock::instance().nowMs();
    shakeAngle_ = shakeAngleAt(0);
    popUpView_->hide();
    shakeTimer_->start(kShakeFrameMs);
    update();
}

void VXPopUpBaseView::shakeStep()
{
    const std::int64_t elapsed = platform::Clock::instance().nowMs() - shakeStartMs_;
    if (elapsed >= kShakeCycleMs * kShakeRepeats) {
        stopShake();
        return;
    }
    shakeAngle_ = shakeAngleAt(elapsed);
    update();
}

void VXPopUpBaseView::stopShake()
{
    shakeTimer_->stop();
    shakeAngle_ = 0;
    shakeSnapshot_ = QPixmap();
    if (popUpView_) {
        popUpView_->show();
    }
    update();
}
