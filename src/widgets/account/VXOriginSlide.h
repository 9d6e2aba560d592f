#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <cstdint>
#include <functional>

class DisableScrollView;

namespace platform {
class ClockTimer;
}

// Slides a scroll view's visible origin to a target over a given time (ease in, ease out), on the
// platform clock, then runs its completion. A slide started while one runs replaces it: it moves
// on from where the origin is, and the replaced slide's completion is dropped (the new one ends
// the motion).
//
// Threads: main thread only.
class VXOriginSlide : public QObject {
    Q_OBJECT
public:
    explicit VXOriginSlide(DisableScrollView* view);

    void start(QPointF target, std::int64_t durationMs, std::function<void()> completion = {});
    bool isRunning() const;
    QPointF target() const { return target_; }

private:
    void step();

    QPointer<DisableScrollView> view_;
    platform::ClockTimer* timer_ = nullptr;
    // Ends the slide exactly when its time is up, between two frames.
    platform::ClockTimer* end_ = nullptr;
    QPointF from_;
    QPointF target_;
    std::int64_t startMs_ = 0;
    std::int64_t durationMs_ = 0;
    std::function<void()> completion_;
};
