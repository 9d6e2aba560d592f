#pragma once

#include "widgets/button/VXButton.h"

// The update button that device pages show beside the firmware version, and the settings page
// beside its version check: a rounded grey button with a small red point near its top-right
// corner that the owner lights when a newer version exists.
//
// Threads: main thread only.
class VXDeviceUpdateButton : public VXButton {
    Q_OBJECT
public:
    static constexpr qreal kRedPointSize = 3;
    static constexpr qreal kCornerRadius = 12;

    explicit VXDeviceUpdateButton(QWidget* parent = nullptr);
    // System font 12; title black at 0.65 (white while pressed, blue under the pointer); fill
    // #F3F3F3 (blue while pressed, light blue under the pointer); corner radius 12.
    static VXDeviceUpdateButton* buttonWithText(const QString& text, Action action = {}, QWidget* parent = nullptr);

    bool isShowRedPoint() const { return isShowRedPoint_; }
    void setIsShowRedPoint(bool show);
    QWidget* redPointView() const { return redPointView_; }
    // The title's size in the button's font when the button was made.
    QSizeF titleSize() const { return titleSize_; }
    void setTitleSize(QSizeF size) { titleSize_ = size; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRedPoint();

    bool isShowRedPoint_ = false;
    QWidget* redPointView_ = nullptr;
    QSizeF titleSize_;
};
