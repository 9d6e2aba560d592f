#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class QPainter;

namespace platform {
class ClockTimer;
}

// The "no" shake of a modal card: the card turns about its centre through the key frames +a, 0,
// −a, 0, +a over one cycle, linear in between, repeated a few times, on the platform clock.
//
// Widgets cannot turn, so a snapshot of the card turns in its place while the card itself is
// hidden; the host paints it (paint()) in its own paint event, under nothing else. A shake started
// while one runs starts again from the beginning.
//
// Threads: main thread only.
class VXCardShake : public QObject {
    Q_OBJECT
public:
    VXCardShake(QWidget* host, qreal amplitudeRadians, std::int64_t cycleMs, int repeats);

    void start(QWidget* card);
    void setAmplitude(qreal radians) { amplitude_ = radians; }
    bool isShaking() const;
    // The card's turn now, in radians (0 when still), from the clock's time.
    qreal currentAngle() const;
    // Draws the turning snapshot at the card's place (host coordinates); nothing when still.
    void paint(QPainter& painter) const;

    // The turn `elapsedMs` into a shake.
    static qreal angleAt(std::int64_t elapsedMs, qreal amplitude, std::int64_t cycleMs, int repeats);

private:
    void step();
    void stop();

    QWidget* host_;
    qreal amplitude_;
    std::int64_t cycleMs_;
    int repeats_;
    QPointer<QWidget> card_;
    platform::ClockTimer* timer_ = nullptr;
    std::int64_t startMs_ = 0;
    QPixmap snapshot_;
};
