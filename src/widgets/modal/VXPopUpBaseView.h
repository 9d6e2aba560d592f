#pragma once

#include "widgets/modal/VXModalKeyboard.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <numbers>

class VXCardShake;

// The base of the modal pop-ups: an overlay over the main window's content that dims it (black at
// alpha 0.5), centres a card, swallows every click and scroll outside the card and answers a click
// outside it with a short shake of the card instead of closing.
//
// Pop-ups are non-blocking: showing one returns at once and the event loop keeps running, so
// device reports keep flowing while it is shown. The overlay is owned by the view it covers and
// deletes itself when closed (QWidget::close()).
//
// The shake turns a snapshot of the card about its centre: 0.6°, 0, −0.6°, 0, 0.6° over 0.1 s,
// three times, on the platform clock.
//
// Keyboard: as the desktop's dialogs (VXModalKeyboard), over the buttons a pop-up names in
// keyboardButtons(); shown, it takes the focus, closed, it gives it back. A pop-up that belongs to
// something (a device's page) closes with it (closesWith()).
//
// Threads: main thread only.
class VXPopUpBaseView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t kShakeCycleMs = 100;
    static constexpr int kShakeRepeats = 3;
    // 0.6 degrees.
    static constexpr qreal kShakeAmplitude = std::numbers::pi / 300;

    explicit VXPopUpBaseView(QWidget* parent = nullptr);
    ~VXPopUpBaseView() override;

    // Shows the overlay over the main window's content with `content` centred in it (at its current
    // size; the `size` forms set it).
    void showPopView(QWidget* content);
    void showPopView(QWidget* content, QSizeF size);
    // The same without the dimming: the page stays visible but still cannot be clicked or scrolled.
    void showPopViewWithoutBlack(QWidget* content);
    void showPopViewWithoutBlack(QWidget* content, QSizeF size);
    // Dimmed, over `host` instead of the main window's content.
    void showPopViewInView(QWidget* content, QWidget* host);

    // Closes the pop-up when `owner` goes (its answer would reach nothing).
    void closesWith(QObject* owner);

    QWidget* popUpView() const { return popUpView_.data(); }
    bool isDimmed() const { return dimmed_; }
    bool isShaking() const;
    // The card's turn now, in radians (0 when still).
    qreal currentShakeAngle() const;
    // The turn `elapsedMs` into a shake.
    static qreal shakeAngleAt(std::int64_t elapsedMs);

protected:
    // For pop-ups of their own look: the dimming colour and the shake's turn.
    void setDimColor(const QColor& color);
    void setShakeAmplitude(qreal radians);
    // Shakes the card (what a click outside it does).
    void shakeCard();
    // The buttons the keyboard reaches, the default and the cancelling one; none by default.
    virtual VXModalKeyboard::Buttons keyboardButtons() const { return {}; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void show(QWidget* content, bool dim, QWidget* host = nullptr);
    void centreContent();

    QPointer<QWidget> popUpView_;
    bool dimmed_ = true;
    QColor dimColor_;
    VXCardShake* shake_ = nullptr;
    VXModalKeyboard keyboard_{[this] { return keyboardButtons(); }};
};
