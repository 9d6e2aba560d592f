#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace platform {
class ClockTimer;
}

// The insert-a-device picture of the no-device page, as a short animation that plays over and
// over: a device's cable slides towards the computer until its plug sits in the port, the computer's
// screen and the device's light then turn blue with a tick on the screen, a pause, and the
// plug is drawn back for the next round.
//
// The picture is 800 × 140, drawn centred in the widget and scaled proportionally to fit it. It plays only while the
// widget is visible and its window not minimised, on the platform clock (tests drive it with a virtual clock);
// frameAt() says what any moment of a round shows.
//
// The page it sits on is shown whenever no device is plugged in, possibly for days: it plays kRounds rounds each
// time it is shown and then stands still on the first frame, and it redraws only while something moves. During the
// still part of a round (the lit screen) no frame timer runs at all, only one wake-up at its end.
//
// Threads: main thread only.
class VXInsertDeviceAnimation : public QWidget {
    Q_OBJECT
public:
    static inline constexpr QSize kPictureSize{800, 140};
    static inline constexpr std::int64_t kSlideMs = 1400;     // the plug travels to the port
    static inline constexpr std::int64_t kConnectedMs = 1600; // plugged in, the screen lit
    static inline constexpr std::int64_t kReturnMs = 400;     // the plug goes back
    static inline constexpr std::int64_t kRoundMs = kSlideMs + kConnectedMs + kReturnMs;
    static inline constexpr std::int64_t kFrameIntervalMs = 33;
    static inline constexpr int kRounds = 3;
    // The lit screen stands still from here to the end of the connected part.
    static inline constexpr std::int64_t kStillStartMs = kSlideMs + kConnectedMs / 5;
    static inline constexpr std::int64_t kStillEndMs = kSlideMs + kConnectedMs;
    // How far the plug is from the port at the start of a round, in picture points.
    static inline constexpr qreal kPlugTravel = 150;

    struct Frame {
        qreal plugDistance = 0; // points between the plug and the port; 0 is plugged in
        qreal connected = 0;    // 0 to 1: how far the screen and the light have turned blue
    };
    // What the picture shows `elapsedMs` after a round began (rounds repeat).
    static Frame frameAt(std::int64_t elapsedMs);
    // The picture of one frame, at the picture's own size (transparent where nothing is drawn).
    static void paintFrame(QPainter& painter, const Frame& frame);

    explicit VXInsertDeviceAnimation(QWidget* parent = nullptr);
    ~VXInsertDeviceAnimation() override;

    // Rounds are under way (false once they are over, while hidden and while minimised).
    bool isPlaying() const { return playing_; }
    // The frame timer runs: something moves.
    bool isMoving() const { return playing_ && moving_; }
    Frame currentFrame() const { return frame_; }
    QSize sizeHint() const override { return kPictureSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void advance();
    void start();
    void stop();

    platform::ClockTimer* timer_ = nullptr;
    std::int64_t roundStartMs_ = 0;
    Frame frame_;
    bool playing_ = false;
    bool moving_ = false;
    QPointer<QWidget> watchedWindow_;
};
