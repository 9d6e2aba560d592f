#pragma once

#include "pages/camera/VXUVCStripDetailView.h"

class QLabel;

// The W320 UVC page: the image-settings panel, on some models a device-information block (product
// id and serial number) under it, then the version strip. On the models with an early controller
// the image panel gets the camera's controller (without reading) when the page gets its device, so
// that the field-of-view row goes at once on a camera without zoom.
//
// Threads: main thread only.
class VXW320UVCDetailView : public VXUVCStripDetailView {
    Q_OBJECT
public:
    static constexpr int kInset = 28;
    static constexpr int kRowGap = 16;
    static constexpr int kColumnEndGap = 250;

    using VXUVCStripDetailView::VXUVCStripDetailView;

    QWidget* separator() const { return separator_; }
    QLabel* titleField() const { return titleField_; }
    QLabel* SNValueField() const { return SNValueField_; }
    QLabel* PIDValueField() const { return PIDValueField_; }

protected:
    void placeRows() override;
    QWidget* stripTopView() const override;
    int columnEndGap() const override { return kColumnEndGap; }
    void deviceSet() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBlock();

    QWidget* separator_ = nullptr;
    QLabel* titleField_ = nullptr;
    QLabel* SNValueField_ = nullptr;
    QLabel* PIDValueField_ = nullptr;
};
