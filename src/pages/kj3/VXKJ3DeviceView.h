#pragma once

#include "widgets/rowkit/RowKit.h"

#include "camera/panels/VXAngleSettingView.h"
#include "camera/session/CameraSession.h"
#include "devices/kj3/KJ3Commands.h"
#include "pages/VXDeviceDetailView.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class UVCController;
class VXButton;
class VXCameraView;
class VXCommitButton;
class VXDeviceUpdateButton;
class VXFirmwareCheck;
class VXPopUpButton;
class VXSlider;
namespace platform {
class DispatchQueue;
} // namespace platform

// The page of the KJ3 (Roomorb 4K) conference camera: its live preview, video mode with the two
// mute switches, panoramic frame, sensitivity, mounting angle, anti-flicker and the image settings,
// flips, reset, the device's identity and the firmware update through the firmware-configuration
// service.
//
// Nothing goes to the camera before its preview has opened: then the page finds the camera's UVC
// controller (up to five lookups 0.05 s apart, on the platform clock), reads the eight image
// controls and only then sends its HID burst (versions of the audio and the image side, video mode,
// serial number, mute, panoramic frame, sensitivity, angle, flip, supply voltage, 0.005 s apart and
// 0.01 s before the last). A camera whose preview never opens gets nothing.
//
// Privacy mode (video mode 1) disables every camera and image control but the video-mode pull-down,
// the preview switch, the copy, reset and update buttons; white balance also stays disabled while
// automatic white balance is on. Sensitivity is shown inverted (the camera's level 0 is "High").
// The angle goes out as a signed 16-bit number and comes back unsigned.
//
// UVC reads and writes go through the page's camera session on the page's own serial queue, one
// after another and never on the main thread; their values come back to the main thread. Each
// write reads its control first, and one that cannot be read is not written. An image slider
// shows the percentage of its control's range and writes the control's raw value.
//
// Threads: main thread only (replies arrive there, decoded by the KJ3 command table).
class VXKJ3DeviceView : public VXFamilyDetailView<kj3::Setting>, public VXAngleSettingViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMargin = 28;
    static constexpr std::int64_t kCommandPauseMs = 5;
    static constexpr std::int64_t kFlipPauseMs = 10;
    static constexpr int kUvcLookupTries = 5;
    static constexpr std::int64_t kUvcLookupPauseMs = 50;
    static constexpr std::int64_t kReloadDelayMs = 500;
    // The image controls, in the order they are read.
    static constexpr std::array<camera::Control, 8> kImageControls = {camera::Control::PowerLineFrequency,
                                                                      camera::Control::Brightness,
                                                                      camera::Control::Contrast,
                                                                      camera::Control::Sharpness,
                                                                      camera::Control::Saturation,
                                                                      camera::Control::Hue,
                                                                      camera::Control::WhiteBalanceTemperature,
                                                                      camera::Control::AutoWhiteBalance};

    VXKJ3DeviceView();
    ~VXKJ3DeviceView() override;

    void setDevice(const VXUSBDevicePtr& device) override;

    // Reads: the HID burst, and the eight image controls followed by the HID burst.
    void loadHIDData();
    void loadUVCData();
    void updatePrivacyModeControlState();

    // Control actions (the user's; replies never run them).
    void videoModeSelected();
    void mute();
    void closeVideo();
    void panoramicFrameChecked();
    void sensitivitySliderValue();
    void resetAngle();
    void angleSettingViewEnd(VXAngleSettingView* view, std::int32_t degree) override;
    void horizontalFlipChecked();
    void verticalFlipChecked();
    std::uint8_t checkFlip() const;
    void resetAll();
    void copy();
    void openCamera();
    void selectFrequency();
    void sliderBrightness();
    void sliderContrast();
    void sliderSharpen();
    void sliderSaturation();
    void sliderHue();
    void sliderWhiteBalance();
    void autoWhiteBalance();
    void resetImage();
    void firmwareUpgrade();
    // Writes `value` to the UVC control (through the camera session); nothing without the control.
    void setUvcControllerWithName(camera::Control control, std::int32_t value);

    VXButton* cameraBtn() const { return cameraBtn_; }
    VXPopUpButton* videoModeBtn() const { return videoModeBtn_; }
    VXButton* muteBtn() const { return muteBtn_; }
    VXButton* closeVideoBtn() const { return closeVideoBtn_; }
    VXButton* panoramicFrameBtn() const { return panoramicFrameBtn_; }
    VXSlider* sensitivitySlider() const { return sensitivitySlider_; }
    VXButton* resetAngleBtn() const { return resetAngleBtn_; }
    VXAngleSettingView* angleView() const { return angleView_; }
    VXPopUpButton* antiFlickerBtn() const { return antiFlickerBtn_; }
    VXButton* resetImageBtn() const { return resetImageBtn_; }
    VXSlider* brightnessSlider() const { return brightnessSlider_; }
    VXSlider* contrastSlider() const { return contrastSlider_; }
    VXSlider* sharpenSlider() const { return sharpenSlider_; }
    VXSlider* saturationSlider() const { return saturationSlider_; }
    VXSlider* hueSlider() const { return hueSlider_; }
    VXSlider* whiteBalanceSlider() const { return whiteBalanceSlider_; }
    VXButton* autoWhiteBalanceBtn() const { return autoWhiteBalanceBtn_; }
    VXButton* horizontalFlipBtn() const { return horizontalFlipBtn_; }
    VXButton* verticalFlipBtn() const { return verticalFlipBtn_; }
    VXCommitButton* resetAllBtn() const { return resetAllBtn_; }
    VXButton* cpBtn() const { return cpBtn_; }
    QLabel* pidTextField() const { return pidTextField_; }
    QLabel* snTextField() const { return snTextField_; }
    QLabel* versionTextField() const { return versionTextField_; }
    QLabel* supplyVoltageNotice() const { return supplyVoltageNotice_; }
    VXDeviceUpdateButton* upgradeBtn() const { return upgradeBtn_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }

    QString audioVersion() const { return audioVersion_; }
    QString imageVersion() const { return imageVersion_; }
    bool isPrivacyMode() const { return isPrivacyMode_; }
    int supplyVoltage() const { return supplyVoltage_; }
    bool hasUvcControl() const { return uvcControl_ != nullptr; }
    // The queue the page's camera session runs on (tests wait for it).
    const std::shared_ptr<platform::DispatchQueue>& uvcQueue() const { return uvcQueue_; }
    // The page's conversation with the camera's UVC side; nullptr before the preview has opened.
    camera::CameraSession* cameraSession() const { return cameraSession_.get(); }

protected:
    void loadViews() override;
    void bindSession(Session& session) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A slider row (its title, the slider and its value box) at the column's end; `labelTrailing`
    // stands at the right end of the title's line.
    VXSlider* viewAddSlider(const QString& title, QWidget* labelTrailing = nullptr);
    // The sections of loadViews(), in the order it runs them.
    struct UpperRows;
    // The supply-voltage notice, the camera button, the video mode and the two mute buttons.
    void buildCameraRows(UpperRows& rows);
    // The panoramic switch, the sensitivity, the angle dial, the anti-flicker choice and the image title.
    void buildPictureRows(UpperRows& rows);
    // The column's rows from the notice to the image title.
    void arrangeUpperRows(const UpperRows& rows);
    // The image sliders with the auto white-balance switch.
    void buildImageSliders();
    // Flip and mirror, the reset, the device information and the firmware rows.
    void buildLowerRows();
    // The container over the picture panel that takes the live preview.
    void buildPreviewSide();
    void buildFirmwareCheck();
    void layoutPage();
    void setupVideoInputOutput();
    void lookUpUvcController(int attempt);
    void uvcControllerFound();
    // The image controls' reads through the camera session, then (on the main thread, after their
    // values) `then`.
    void readImageControls(std::function<void()> then);
    // Runs `then` on the main thread once the camera session's writes so far went out.
    void afterCameraWrites(std::function<void()> then);
    void applyControlValues(camera::Control control, const camera::ControlValue& value);
    void applyVideoMode(std::int64_t mode);
    void askVideoDisplay();
    void versionReplied(const QByteArray& fields, std::uint8_t unit);
    void showVersions();
    void sliderMoved(VXSlider* slider, camera::Control control);
    void setSliderToDefault(VXSlider* slider);
    void sendFlip();

    VXButton* cameraBtn_ = nullptr;
    VXPopUpButton* videoModeBtn_ = nullptr;
    VXButton* muteBtn_ = nullptr;
    VXButton* closeVideoBtn_ = nullptr;
    VXButton* panoramicFrameBtn_ = nullptr;
    VXSlider* sensitivitySlider_ = nullptr;
    VXButton* resetAngleBtn_ = nullptr;
    QWidget* dialBox_ = nullptr;
    VXAngleSettingView* angleView_ = nullptr;
    VXPopUpButton* antiFlickerBtn_ = nullptr;
    VXButton* resetImageBtn_ = nullptr;
    VXSlider* brightnessSlider_ = nullptr;
    VXSlider* contrastSlider_ = nullptr;
    VXSlider* sharpenSlider_ = nullptr;
    VXSlider* saturationSlider_ = nullptr;
    VXSlider* hueSlider_ = nullptr;
    VXSlider* whiteBalanceSlider_ = nullptr;
    VXButton* autoWhiteBalanceBtn_ = nullptr;
    VXButton* horizontalFlipBtn_ = nullptr;
    VXButton* verticalFlipBtn_ = nullptr;
    VXCommitButton* resetAllBtn_ = nullptr;
    VXButton* cpBtn_ = nullptr;
    QLabel* pidTextField_ = nullptr;
    QLabel* snTextField_ = nullptr;
    QLabel* versionTextField_ = nullptr;
    QLabel* supplyVoltageNotice_ = nullptr;
    VXDeviceUpdateButton* upgradeBtn_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
    VXCameraView* previewView_ = nullptr;
    QLabel* warningSign_ = nullptr;

    // The column's views from top to bottom, each placed relative to a view above it.
    rowkit::Column column_;

    QString audioVersion_;
    QString imageVersion_;
    bool isPrivacyMode_ = false;
    int supplyVoltage_ = 0;
    std::shared_ptr<UVCController> uvcControl_;
    std::shared_ptr<platform::DispatchQueue> uvcQueue_;
    std::unique_ptr<camera::CameraSession> cameraSession_;
};
