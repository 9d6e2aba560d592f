#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class DisableScrollView;
class VXButton;

namespace platform {
class ClockTimer;
}

// The page indicator the banner carousel lays over its pictures. Two layouts, for a unit w (the
// dot size and bar height):
// - auto-scroll: the current page is a progress bar (3w wide) that fills with blue over the
//   advance delay, the other pages are dots before and after it (pitch 1.8w); the row of dots
//   slides so the bar stands at the current page's position; a full bar moves on by itself;
// - plain: one dot per page (pitch 1.8w), the current one blue.
//
// Every change of the index (a click on a dot, the countdown, setIndex) is reported through the
// action, while the target is alive. The bar does not limit the index: after the last page the
// countdown reports `count`, and the owner answers with the wrapped index.
//
// The countdown ticks every 60 ms of the platform clock: a page lasts delay / 0.06 ticks (at
// least one, so a delay below one tick never divides by zero). suspendTimer() holds it as it is;
// restartTimer() empties the fill and restarts the full count with a tick at once. Leaving the
// superview ends the countdown.
//
// Threads: main thread only.
class VXPageButtonView : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(int index)>;
    static constexpr std::int64_t kTickMs = 60;
    static constexpr double kTickSeconds = 0.06;
    static constexpr double kDefaultDelay = 3.0;

    // Builds the layout the flag asks for; the countdown is not started.
    static VXPageButtonView* pageViewWithCount(int count, double width, bool autoScroll, QObject* target, Action action,
                                               QWidget* parent = nullptr);

    bool autoScroll() const { return autoScroll_; }
    // Rebuilds the layout when the value changes (showing page 0); NO also ends the countdown.
    void setAutoScroll(bool on);
    int index() const { return index_; }
    void setIndex(int index);
    double delay() const { return delay_; }
    void setDelay(double seconds);
    int count() const { return count_; }
    double unit() const { return width_; }

    void startTimer();
    void stopTimer();
    void suspendTimer();
    void restartTimer();
    void timeout();
    bool hasTimer() const { return timerExists_; }
    // A countdown exists and is not suspended.
    bool isCounting() const { return timerExists_ && !suspended_; }
    int totalTime() const { return totalTime_; }
    int currentTime() const { return currentTime_; }

    void buttonClicked(VXButton* dot);
    // The dots (auto-scroll: tagged with their offset from the current page; plain: their page).
    QList<VXButton*> dots() const { return dots_; }
    // Auto-scroll: the visible part of the row (x of its window) and the progress fill's width.
    double rowOffset() const;
    double fillWidth() const;
    double progressBarWidth() const { return progressBarWidth_; }
    double aWholewidth() const { return aWholewidth_; }
    double progressBarMargin() const { return progressBarMargin_; }

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    VXPageButtonView(int count, QWidget* parent);
    void loadAutoScrollView();
    void loadNoAutoScrollView();
    VXButton* makeDot(int tag, const QColor& selectedBackground, QWidget* parent);
    void setFillOrigin(double origin);
    void report(int index);

    double width_ = 8;
    double progressBarMargin_ = 0;
    double progressBarWidth_ = 0;
    double aWholewidth_ = 0;
    int totalTime_ = 0;
    int currentTime_ = 0;
    double barMoveDistance_ = 0;
    bool autoScroll_ = false;
    int index_ = 0;
    double delay_ = kDefaultDelay;
    QPointer<QObject> target_;
    Action action_;
    int count_ = 0;
    DisableScrollView* scrollView_ = nullptr;
    QWidget* row_ = nullptr;
    QWidget* progressBar_ = nullptr;
    double fillOrigin_ = 0;
    QList<VXButton*> dots_;
    platform::ClockTimer* timer_ = nullptr;
    bool timerExists_ = false;
    bool suspended_ = false;
    std::uint64_t timerGeneration_ = 0;
};
