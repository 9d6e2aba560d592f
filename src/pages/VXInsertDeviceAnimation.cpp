#include "pages/VXInsertDeviceAnimation.h"

#include "platform/core/Clock.h"
#include "platform/core/ClockTimer.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The picture's parts, in picture points.
constexpr QRectF kDevice(40, 40, 170, 60);
constexpr QPointF kLens(125, 70);
constexpr qreal kCableY = 70;
constexpr qreal kCableStartX = 210;
constexpr QSizeF kPlug(40, 24);
constexpr QRectF kPort(512, 62, 8, 16);
constexpr QRectF kComputer(520, 10, 220, 120);
constexpr QRectF kScreen(540, 28, 180, 84);

const QColor kDeviceBody(0xE6, 0xEE, 0xF7);
const QColor kDark(0x28, 0x2D, 0x30);
const QColor kCable(0x8F, 0x97, 0xA3);
const QColor kComputerBody(0xF2, 0xF4, 0xF8);
const QColor kComputerEdge(0xC4, 0xCA, 0xD3);
const QColor kLit(0x2D, 0x9D, 0xFF);

qreal easeInOut(qreal t)
{
    t = std::clamp<qreal>(t, 0, 1);
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

QColor mix(const QColor& from, const QColor& to, qreal amount)
{
    const auto channel = [amount](int a, int b) { return static_cast<int>(a + (b - a) * amount + 0.5); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

} // namespace

VXInsertDeviceAnimation::Frame VXInsertDeviceAnimation::frameAt(std::int64_t elapsedMs)
{
    const std::int64_t t = ((elapsedMs % kRoundMs) + kRoundMs) % kRoundMs;
    Frame frame;
    if (t < kSlideMs) {
        frame.plugDistance = kPlugTravel * (1 - easeInOut(static_cast<qreal>(t) / kSlideMs));
        return frame;
    }
    if (t < kSlideMs + kConnectedMs) {
        // The screen lights up over the first fifth of the connected time.
        const qreal lit = static_cast<qreal>(t - kSlideMs) / (kConnectedMs / 5.0);
        frame.connected = std::min<qreal>(1, lit);
        return frame;
    }
    const qreal back = static_cast<qreal>(t - kSlideMs - kConnectedMs) / kReturnMs;
    frame.plugDistance = kPlugTravel * easeInOut(back);
    return frame;
}

void VXInsertDeviceAnimation::paintFrame(QPainter& painter, const Frame& frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The device with its lens, whose light turns blue once the device is connected.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDeviceBody);
    painter.drawRoundedRect(kDevice, 10, 10);
    painter.setBrush(kDark);
    painter.drawEllipse(kLens, 18, 18);
    painter.setBrush(mix(kCable, kLit, frame.connected));
    painter.drawEllipse(kLens, 8, 8);

    // The computer with its port on the left edge and its screen.
    painter.setBrush(kDark);
    painter.drawRect(kPort);
    painter.setPen(QPen(kComputerEdge, 3));
    painter.setBrush(kComputerBody);
    painter.drawRoundedRect(kComputer, 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(Qt::white, kLit, frame.connected));
    painter.drawRect(kScreen);
    if (frame.connected > 0) {
        QColor tick = Qt::white;
        tick.setAlphaF(static_cast<float>(frame.connected));
        painter.setPen(QPen(tick, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath mark;
        mark.moveTo(kScreen.center() + QPointF(-26, 0));
        mark.lineTo(kScreen.center() + QPointF(-8, 18));
        mark.lineTo(kScreen.center() + QPointF(28, -20));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mark);
    }

    // The cable and its plug, `plugDistance` short of the port.
    const qreal plugLeft = kPort.left() - kPlug.width() - frame.plugDistance;
    painter.setPen(QPen(kCable, 6, Qt::CustomDashLine, Qt::FlatCap));
    QPen cable = painter.pen();
    cable.setDashPattern({14.0 / 6, 10.0 / 6});
    painter.setPen(cable);
    painter.drawLine(QPointF(kCableStartX, kCableY), QPointF(plugLeft, kCableY));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCable);
    painter.drawRoundedRect(QRectF(QPointF(plugLeft, kCableY - kPlug.height() / 2), kPlug), 3, 3);
    painter.restore();
}

VXInsertDeviceAnimation::VXInsertDeviceAnimation(QWidget* parent) : QWidget(parent)
{
    timer_ = new platform::ClockTimer(this);
    connect(timer_, &platform::ClockTimer::timeout, this, &VXInsertDeviceAnimation::advance);
    frame_ = frameAt(0);
}

VXInsertDeviceAnimation::~VXInsertDeviceAnimation() = default;

void VXInsertDeviceAnimation::advance()
{
    const std::int64_t elapsed = platform::Clock::instance().nowMs() - roundStartMs_;
    if (elapsed >= kRounds * kRoundMs) {
        // Enough rounds: the first frame stays, and nothing wakes up any more.
        stop();
        frame_ = frameAt(0);
        update();
        return;
    }
    const Frame next = frameAt(elapsed);
    if (next.plugDistance != frame_.plugDistance || next.connected != frame_.connected) {
        frame_ = next;
        update();
    }
    const std::int64_t inRound = elapsed % kRoundMs;
    if (inRound >= kStillStartMs && inRound < kStillEndMs) {
        // Nothing moves until the plug goes back: one wake-up then, no frames in between.
        moving_ = false;
        timer_->start(kStillEndMs - inRound, false);
    } else if (!moving_) {
        moving_ = true;
        timer_->start(kFrameIntervalMs);
    }
}

void VXInsertDeviceAnimation::start()
{
    // Each time the picture comes back, the rounds start from the beginning.
    roundStartMs_ = platform::Clock::instance().nowMs();
    frame_ = frameAt(0);
    playing_ = true;
    moving_ = true;
    timer_->start(kFrameIntervalMs);
    update();
}

void VXInsertDeviceAnimation::stop()
{
    playing_ = false;
    moving_ = false;
    timer_->stop();
}

void VXInsertDeviceAnimation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A minimised window hides nothing from its widgets: its state is watched instead.
    if (watchedWindow_ != window()) {
        if (watchedWindow_) {
            watchedWindow_->removeEventFilter(this);
        }
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    if (!window()->isMinimized()) {
        start();
    }
}

void VXInsertDeviceAnimation::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stop(); // nothing is drawn, nothing needs to move
}

bool VXInsertDeviceAnimation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange) {
        if (watchedWindow_->isMinimized()) {
            stop();
        } else if (!playing_ && isVisible()) {
            start();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VXInsertDeviceAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Scaled proportionally, up or down, to the widget.
    const qreal scale = std::min(width() / qreal(kPictureSize.width()), height() / qreal(kPictureSize.height()));
    painter.translate((width() - kPictureSize.width() * scale) / 2, (height() - kPictureSize.height() * scale) / 2);
    painter.scale(scale, scale);
    paintFrame(painter, frame_);
}
