#pragma once

#include <QObject>

#include <functional>

class VXTesselImgTextButton;

namespace platform {
class ClockTimer;
}

// The wait before another verification code may be requested: 60 seconds counted down by a
// repeating 1-second timer on the platform clock. The countdown belongs to the form or dialog that
// owns it and stops when its owner goes, so it never keeps a closed form alive.
//
// Each tick first lowers the seconds left, then reports them (0 on the last tick, after which the
// countdown is idle again). The send-code button shows "<n>s<Retry>" in #BDC6CB while counting;
// the owner picks what it shows when idle.
//
// Threads: main thread only.
class VXResendCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;
    static constexpr std::int64_t kTickMs = 1000;

    explicit VXResendCountdown(QObject* owner);

    // Counting: a timer runs or seconds are left.
    bool isRunning() const;
    int secondsLeft() const { return secondsLeft_; }
    // Starts from 60, replacing a countdown that runs.
    void start();
    void stop();
    void setTickHandler(std::function<void(int secondsLeft)> handler) { tickHandler_ = std::move(handler); }

    // The send-code button while counting, and when idle with the text of `key` in 0x2D9DFF.
    static void showCounting(VXTesselImgTextButton* button, int secondsLeft);
    static void showIdle(VXTesselImgTextButton* button, const char* key);

private:
    void tick();

    platform::ClockTimer* timer_ = nullptr;
    int secondsLeft_ = 0;
    std::function<void(int)> tickHandler_;
};
