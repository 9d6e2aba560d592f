#pragma once

#include "pages/webcam/VXW350DetailView.h"

// The page of the Borealis AI camera and the W330 and W330L webcams: the W350 page's exchange
// (reads, replies, filter presets, zoom, reset, firmware) in a column that starts with the camera
// section. What the model changes comes from its row of the webcam models table:
// - the W330 and W330L add the privacy switch and the autofocus row (auto focus and focus position
//   over UVC, read after each burst), show the slider-only zoom widget, report and take their
//   flips the other way round, start the custom filter from the W330 presets and are never checked
//   for firmware on version 1.6.0;
// - the Borealis shows the full zoom widget without its own reset, and its pan and tilt go off
//   while a zoom reply stands at the minimum.
// The preview is set up 0.54 s after the device arrives. A confirmed reset turns auto focus on
// (W330, W330L) before the factory reset. Every UVC access goes through the page's camera session,
// one after another on its queue, so a focus read never meets a focus write half-way.
//
// Threads: main thread only.
class VXBorealisDetailView : public VXW350DetailView {
    Q_OBJECT
public:
    static constexpr std::int64_t kBorealisPreviewDelayMs = 541;

    bool isShowAutoFocus() const { return isShowAutoFocus_; }
    VXButton* protectBtn() const { return protectBtn_; }
    QLabel* verticalFlipField() const { return verticalFlipField_; }
    VXSlider* autoFocusSlider() const { return autoFocusRow_.slider; }
    VXButton* autoFocusBtn() const { return autoFocusBtn_; }

    void protectionFlipChecked();
    void checkAutoFocus();
    void sliderAutoFocus();
    void saveName(const QString& name);
    // Reads auto focus and the focus position over UVC (W330, W330L).
    void loadUVCData();

protected:
    void loadViews() override;
    void bindSession(Session& session) override;
    VXFilterPreset presetRecord(std::int64_t index) const override;
    bool flipsInverted() const override;
    bool panOffAtZoomMinimum() const override;
    std::int64_t previewDelayMs() const override { return kBorealisPreviewDelayMs; }
    void afterDataBurst() override { loadUVCData(); }
    void bindCameraSession(camera::CameraSession& session) override;
    void beforeReset() override;
    // Only while the pop-up shows Custom (not while it still shows its title).
    bool remembersCustomWhiteBalance() const override;

private:
    void setUvcControl(camera::Control control, std::int64_t value);

    bool isShowAutoFocus_ = false;
    VXButton* protectBtn_ = nullptr;
    webcamcolumn::SliderRow autoFocusRow_{};
    VXButton* autoFocusBtn_ = nullptr;
};
