#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace platform {
class ClockTimer;
}

// The base of the modal pop-ups: an overlay over the main window's content that dims it (black at
// alpha 0.5), centres a card, swallows every click and scroll outside the card and answers a click
// outside it with a short shake of the card instead of closing.
//
// Pop-ups are non-blocking: showing one returns at once and the event loop keeps running, so
// device reports keep flowing while it is shown. The overlay is owned by the view it covers and
// deletes itself when closed (QWidget::close()).
//
// The shake turns a snapshot of the card about its centre: 0.6°, 0, −0.6°, 0, 0.6° over 0.1 s,
// three times, on the platform clock. Threads: main thread only.
class VXPopUpBaseView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t kShakeCycleMs = 100;
    static constexpr int kShakeRepeats = 3;

    explicit VXPopUpBaseView(QWidget* parent = nullptr);
    ~VXPopUpBaseView() override;

    // Shows the overlay over the main window's content with `content` centred in it (at its current
    // size; the `size` forms set it).
    void showPopView(QWidget* content);
    void showPopView(QWidget* content, QSizeF size);
    // The same without the dimming: the page stays visible but still cannot be clicked or scrolled.
    void showPopViewWithoutBlack(QWidget* content);
    void showPopViewWithoutBlack(QWidget* content, QSizeF size);

    QWidget* popUpView() const { return popUpView_.data(); }
    bool isDimmed() const { return dimmed_; }
    bool isShaking() const;
    // The card's turn now, in radians (0 when still).
    qreal currentShakeAngle() const { return shakeAngle_; }
    // The turn `elapsedMs` into a shake.
    static qreal shakeAngleAt(std::int64_t elapsedMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void show(QWidget* content, bool dim);
    void centreContent();
    void shake();
    void shakeStep();
    void stopShake();

    QPointer<QWidget> popUpView_;
    bool dimmed_ = true;
    platform::ClockTimer* shakeTimer_ = nullptr;
    std::int64_t shakeStartMs_ = 0;
    qreal shakeAngle_ = 0;
    QPixmap shakeSnapshot_;
};
