#pragma once

#include <QWidget>

#include <cstdint>

namespace platform {
class ClockTimer;
}

// The progress overlay of the forms and dialogs: it covers a view (pinned to its four edges through
// every resize), swallows the clicks, keys and scrolls meant for what lies under it, and shows a
// turning ring in a dark rounded box in its centre while a request runs.
//
// showHUDAddedTo() puts a new overlay on the view, fading it in over kFadeInMs when animated;
// hideHUDForView() removes the topmost overlay of the view, at once or after a fade of kFadeOutMs.
// The ring turns on the platform clock, so a test's virtual clock holds it still.
//
// Threads: main thread only.
class VXProgressHUD : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t kFadeInMs = 300;
    static constexpr std::int64_t kFadeOutMs = 300;
    static constexpr std::int64_t kFrameMs = 50;
    static constexpr int kBoxSize = 72;

    // Nothing (nullptr) without a view.
    static VXProgressHUD* showHUDAddedTo(QWidget* view, bool animated);
    // False when the view has no overlay.
    static bool hideHUDForView(QWidget* view, bool animated);
    // The topmost overlay of the view that is not already going; nullptr when there is none.
    static VXProgressHUD* HUDForView(QWidget* view);

    qreal opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    explicit VXProgressHUD(QWidget* view);
    void tick();
    void hideAnimated(bool animated);

    platform::ClockTimer* timer_ = nullptr;
    std::int64_t startMs_ = 0;
    std::int64_t hideStartMs_ = -1;
    bool fadeIn_ = false;
    bool hiding_ = false;
    qreal opacity_ = 1.0;
    int angle_ = 0;
};
