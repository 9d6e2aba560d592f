/*
 * Swaps a card for a turning picture of itself: start() grabs and hides the card, a timer asks the
 * host to repaint, and the host's paint event calls paint(). The angle comes from the clock at
 * each paint, not from counted ticks, so late frames skip ahead instead of slowing the shake.
 * stop() brings the card back.
 */
#include "widgets/modal/VXCardShake.h"

#include "platform/core/Clock.h"
#include "platform/core/ClockTimer.h"

#include <QPainter>

#include <algorithm>
#include <numbers>

namespace {
constexpr std::int64_t kFrameMs = 16;
}

VXCardShake::VXCardShake(QWidget* host, qreal amplitudeRadians, std::int64_t cycleMs, int repeats)
    : QObject(host), host_(host), amplitude_(amplitudeRadians), cycleMs_(cycleMs), repeats_(repeats)
{
    timer_ = new platform::ClockTimer(this);
    connect(timer_, &platform::ClockTimer::timeout, this, [this] { step(); });
}

qreal VXCardShake::angleAt(std::int64_t elapsedMs, qreal amplitude, std::int64_t cycleMs, int repeats)
{
    // Outside the shake the angle is 0. This also keeps a zero cycle away from the division below.
    if (elapsedMs < 0 || cycleMs <= 0 || elapsedMs >= cycleMs * repeats) {
        return 0;
    }
    // Key frames at 0, ¼, ½, ¾ and the whole cycle: +a, 0, −a, 0, +a.
    const qreal values[] = {amplitude, 0, -amplitude, 0, amplitude};
    // Phase counts quarter cycles: 150 ms into a 400 ms cycle gives 1.5, so segment 1 and t 0.5,
    // halfway from 0 to −a.
    const qreal phase = static_cast<qreal>(elapsedMs % cycleMs) / (static_cast<qreal>(cycleMs) / 4.0);
    const int segment = std::min(3, static_cast<int>(phase));
    const qreal t = phase - segment;
    return values[segment] + (values[segment + 1] - values[segment]) * t;
}

bool VXCardShake::isShaking() const
{
    return timer_->isActive();
}

qreal VXCardShake::currentAngle() const
{
    if (!isShaking()) {
        return 0;
    }
    return angleAt(platform::Clock::instance().nowMs() - startMs_, amplitude_, cycleMs_, repeats_);
}

void VXCardShake::start(QWidget* card)
{
    if (card == nullptr) {
        return;
    }
    // A restart with the same card keeps the picture already taken; another card needs its own.
    if (!isShaking() || card != card_) {
        snapshot_ = card->grab();
    }
    card_ = card;
    startMs_ = platform::Clock::instance().nowMs();
    card->hide();
    timer_->start(kFrameMs);
    host_->update();
}

void VXCardShake::step()
{
    const std::int64_t elapsed = platform::Clock::instance().nowMs() - startMs_;
    if (elapsed >= cycleMs_ * repeats_) {
        stop();
        return;
    }
    host_->update();
}

void VXCardShake::stop()
{
    timer_->stop();
    snapshot_ = QPixmap();
    // The card may have been destroyed during the shake; the QPointer is then null.
    if (card_) {
        card_->show();
    }
    host_->update();
}

void VXCardShake::paint(QPainter& painter) const
{
    if (!isShaking() || !card_ || snapshot_.isNull()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(card_->geometry());
    painter.translate(frame.center());
    // QPainter turns clockwise for positive degrees, so a positive angle leans the card
    // counterclockwise. The translations around it put the pivot at the card's centre.
    painter.rotate(-currentAngle() * 180.0 / std::numbers::pi);
    painter.translate(-frame.width() / 2, -frame.height() / 2);
    painter.drawPixmap(QRectF(QPointF(0, 0), frame.size()), snapshot_, QRectF(snapshot_.rect()));
    painter.restore();
}
