/*
 * Counts down the wait between two code requests and reports each second to a handler. start()
 * makes a fresh timer, tick() lowers the count, and stop() drops the timer and clears the count.
 * The two static helpers only draw a button, so the owner calls them from its handler.
 */
#include "account/login/VXResendCountdown.h"

#include "foundation/language/VXLanguageManager.h"
#include "platform/core/ClockTimer.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/extensions/VXColor.h"

VXResendCountdown::VXResendCountdown(QObject* owner) : QObject(owner) {}

bool VXResendCountdown::isRunning() const
{
    return (timer_ != nullptr && timer_->isActive()) || secondsLeft_ > 0;
}

void VXResendCountdown::start()
{
    stop();
    secondsLeft_ = kSeconds;
    timer_ = new platform::ClockTimer(this);
    connect(timer_, &platform::ClockTimer::timeout, this, &VXResendCountdown::tick);
    timer_->start(kTickMs);
}

void VXResendCountdown::stop()
{
    if (timer_ != nullptr) {
        timer_->stop();
        // stop() also runs from tick(), inside the timer's own signal, so the timer may not be
        // deleted before that call returns.
        timer_->deleteLater();
        timer_ = nullptr;
    }
    secondsLeft_ = 0;
}

void VXResendCountdown::tick()
{
    --secondsLeft_;
    if (secondsLeft_ < 1) {
        // Stopped before the handler is told, so on the step from 1 to 0 isRunning() is already
        // false and the handler may start a new countdown. The first report after start() is 59.
        stop();
    }
    if (tickHandler_) {
        tickHandler_(secondsLeft_);
    }
}

void VXResendCountdown::showCounting(VXTesselImgTextButton* button, int secondsLeft)
{
    button->textLabel()->setText(QStringLiteral("%1s%2").arg(secondsLeft).arg(VXLocalized("Retry")));
    button->textLabel()->setTextColor(VXColor::colorWithHexString(QStringLiteral("#BDC6CB")));
}

void VXResendCountdown::showIdle(VXTesselImgTextButton* button, const char* key)
{
    button->textLabel()->setText(VXLocalized(key));
    button->textLabel()->setTextColor(VXColor::colorWithHex(0x2D9DFF));
}
