#pragma once

#include <QLabel>
#include <QWidget>

#include <cstdint>

namespace platform {
class ClockTimer;
}

// A spinning progress indicator drawn in white: twelve spokes, the brightest turning one step each
// tick of the platform clock while it animates.
class VXBTSpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t kStepMs = 80;

    explicit VXBTSpinner(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;
    int phase() const { return phase_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::ClockTimer* timer_ = nullptr;
    int phase_ = 0;
};

// One row of an audio adapter's Bluetooth list: the Bluetooth icon, the device name and the status
// look (a spinner with the "connecting" image while pairing, the "connected" image once linked).
// The item keeps no device data: the page pushes the title and the status each time it hands the
// item out.
//
// Status: 0 idle (spinner stopped and hidden, image hidden), 1 connecting (spinner shown and
// turning, "dongle_bt_connect" above it), 2 connected (spinner stopped and hidden,
// "dongle_bt_succeed"); any other value changes nothing.
//
// Geometry: icon 30 × 30 at the left edge, centred vertically; the title right after it, as wide
// as its text; the spinner from 2 right of the title to 2 inside the right edge and 2 inside the
// top and bottom; the status image on exactly the spinner's frame, above it.
//
// Threads: main thread only.
class VXBTPairingItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 30;
    static constexpr int kInset = 2;
    static constexpr int kStatusImageSize = 16;

    explicit VXBTPairingItem(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return titleField_->text(); }
    void setStatus(std::int64_t status);

    QLabel* btIconImgV() const { return btIconImgV_; }
    QLabel* connectedIV() const { return connectedIV_; }
    QLabel* titleField() const { return titleField_; }
    VXBTSpinner* indicator() const { return indicator_; }
    // The image the status view shows now ("" when none).
    QString statusImage() const { return statusImage_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    QLabel* btIconImgV_ = nullptr;
    QLabel* connectedIV_ = nullptr;
    QLabel* titleField_ = nullptr;
    VXBTSpinner* indicator_ = nullptr;
    QString statusImage_;
};
