#pragma once

#include "camera/panels/VXAngleSettingView.h"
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
// UVC reads and writes run one after another on the page's own serial queue, never on the main
// thread; their results come back to the main thread. An image slider shows the percentage of its
// control's range and writes the control's raw value.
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
    static inline constexpr char kPowerLineFrequency[] = "power-line-frequency";
    static inline constexpr char kBrightness[] = "brightness";
    static inline constexpr char kContrast[] = "contrast";
    static inline constexpr char kSharpness[] = "sharpness";
    static inline constexpr char kSaturation[] = "saturation";
    static inline constexpr char kHue[] = "hue";
    static inline constexpr char kWhiteBalanceTemperature[] = "white-balance-temp";
    static inline constexpr char kAutoWhiteBalance[] = "auto-white-balance-temp";
    static constexpr std::array<const char*, 8> kImageControls = {
        kPowerLineFrequency,      kBrightness,      kContrast, kSharpness, kSaturation, kHue,
        kWhiteBalanceTemperature, kAutoWhiteBalance};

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
    // Writes `value` to the named UVC control (on the UVC queue); nothing without the control.
    void setUvcControllerWithName(const char* name, std::int32_t value);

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
    // The queue the page's UVC requests run on (tests wait for it).
    const std::shared_ptr<platform::DispatchQueue>& uvcQueue() const { return uvcQueue_; }

    // What the image controls hand the page: minimum, maximum, current and default value, and the
    // percentage of the range (0 for an empty range, never below 0).
    struct ControlValues {
        std::int64_t minimum = 0;
        std::int64_t maximum = 0;
        std::int64_t current = 0;
        std::int64_t defaultValue = 0;
        float percent = 0;
    };
    static std::int64_t integerOfText(const QString& text);
    static float percentOf(std::int64_t current, std::int64_t minimum, std::int64_t maximum);

protected:
    void loadViews() override;
    void bindSession(Session& session) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VXSlider* viewAddSlider(const QString& title, QWidget* topView);
    void layoutPage();
    void setupVideoInputOutput();
    void lookUpUvcController(int attempt);
    void uvcControllerFound();
    // The image controls' reads on the UVC queue, then (back on the main thread) `then`.
    void readImageControls(std::function<void()> then);
    void applyControlValues(const char* name, const ControlValues& values);
    void applyVideoMode(std::int64_t mode);
    void askVideoDisplay();
    void versionReplied(const QByteArray& fields, std::uint8_t unit);
    void showVersions();
    void sliderMoved(VXSlider* slider, const char* control);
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
    QLabel* lastSliderTitle_ = nullptr;
    QLabel* whiteBalanceTitle_ = nullptr;

    // The column's views from top to bottom, each placed relative to a view above it.
    struct Row;
    std::vector<Row> rows_;

    QString audioVersion_;
    QString imageVersion_;
    bool isPrivacyMode_ = false;
    int supplyVoltage_ = 0;
    std::shared_ptr<UVCController> uvcControl_;
    std::shared_ptr<platform::DispatchQueue> uvcQueue_;
};
