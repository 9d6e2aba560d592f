#pragma once

#include "camera/panels/VXCameraPanelModels.h"
#include "camera/panels/VXZoomSettingView.h"
#include "camera/panels/preview/VXViewfinderView.h"
#include "camera/session/CameraSession.h"
#include "devices/command/DeviceValue.h"
#include "devices/conference/ConferenceCommands.h"
#include "devices/core/DeviceSession.h"
#include "devices/webcam/WebcamCommands.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class UVCController;
class VXButton;
class VXConfirmPopUpView;
class VXPopUpButton;
class VXSlider;
class VXTrackingAreaButton;
class VXUSBDevice;
class VXViewfinderView;
namespace platform {
class DispatchQueue;
}

// Receives the resolution a camera page should switch its capture to.
class VXResolutionDelegate {
public:
    virtual ~VXResolutionDelegate() = default;
    virtual void deviceSetResolutionWithWidth(std::int32_t width, std::int32_t height, std::int32_t maxRate,
                                              std::int32_t minRate) = 0;
};

// The camera-functions panel of the panel-based camera pages: noise reduction, privacy,
// backlight compensation, the two flips, HDR and custom mode, viewfinder guides, metering, focus
// area and picture orientation. The rows follow the device type (VXCameraPanelModels.h).
//
// Settings go to the camera through its UVC controls, on a camera session over the serial queue
// the page hands over with the controller, or, on the models with vendor commands, through the
// panel's own DeviceSession on the page's record: one camera vocabulary over the
// webcam and the conference families, so each command reaches the camera once whichever family
// the record belongs to. A reply or a value read sets a control without writing it back; every
// switch's handler toggles it first and then writes its new state.
//
// The image-settings panel calls reset(), saveLastValue() and returnLast() on its Reset, Save
// and Cancel.
//
// Threads: main thread only; the HID session sends on the "hid_queue", the camera session on the
// page's queue.
class VXDeviceDetailCameraView : public QWidget, public VXZoomSettingViewDelegate {
    Q_OBJECT
public:
    // A capture format: width, height, maximum and minimum frame rate.
    struct Resolution {
        std::int32_t width, height, maxRate, minRate;
    };
    static const std::array<Resolution, 2> kResolutionUsb2;
    static const std::array<Resolution, 5> kResolutionUsb3;
    // The oldest firmware whose custom image mode the panel offers (compared as plain text).
    static constexpr char kCustomModeFirmware[] = "2.1.3";

    // initWithType: (keeps the process-wide USB 3 state) and initWithType:DeviceSpeed:.
    explicit VXDeviceDetailCameraView(std::uint64_t type, QWidget* parent = nullptr);
    VXDeviceDetailCameraView(std::uint64_t type, bool usb3, QWidget* parent = nullptr);
    ~VXDeviceDetailCameraView() override;

    // The USB 3 state handed to the latest panel made with a speed; false until then.
    static bool USB_3_0_state();

    void layoutWithSuperView(QWidget* container, QWidget* topView);
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

    // ---- the device ----
    void setHidDevice(const std::shared_ptr<VXUSBDevice>& device);
    // Reads the camera `controller` stands for through a camera session on `queue` (the page's
    // serial queue for the camera); a null controller or queue is ignored. The session works with
    // a controller of its own for that camera (UVCController::controllerForSameDevice), never with
    // the one handed in, which the page may give to another panel too. Called again with the same
    // controller and queue it reads again on the same session.
    void setUvcControl(std::shared_ptr<UVCController> controller, std::shared_ptr<platform::DispatchQueue> queue);
    // The controller the page handed in (which camera the panel shows); the panel itself never
    // uses it.
    const std::shared_ptr<UVCController>& uvcControl() const { return uvcControl_; }
    // nullptr until a controller came.
    camera::CameraSession* uvcSession() const { return uvcSession_.get(); }
    void setViewfinder(VXViewfinderView* viewfinder) { viewfinder_ = viewfinder; }
    void setResolutionDelegate(VXResolutionDelegate* delegate) { resolutionDelegate_ = delegate; }
    void loadHIDData();
    // The read burst of the panel's controls; every value read ends in saveLastValue().
    void loadUVCData();
    // Writes a control; nothing without a value (a range not read yet) or without a session.
    void setUvcControllerWithName(camera::Control control, std::optional<std::int64_t> value);

    // ---- control actions ----
    void protectionFlipChecked();
    void backlightCompensationChecked();
    void noiseRedutionChecked();
    void horizontalFlipChecked();
    void verticalFlipChecked();
    void HDRChecked();
    void customModeChecked();
    void handleHVBSelected();
    void handleViewfinderSelected();
    void handleMeteringSelected();
    void handleFocusAreaSelected();
    // The capture format at `index` of the table for the USB speed; out of range: nothing.
    void handleResolutionSelected(int index);
    void setPanValue(int direction, std::int64_t step);
    void waitTimeout();

    // VXZoomSettingViewDelegate (the panel builds no zoom widget of its own).
    void zoomSettingViewSlider(VXZoomSettingView* view, std::int32_t value) override;
    void zoomSettingViewReset(VXZoomSettingView* view) override;
    void zoomSettingViewMoveUp(VXZoomSettingView* view) override;
    void zoomSettingViewMoveDown(VXZoomSettingView* view) override;
    void zoomSettingViewMoveLeft(VXZoomSettingView* view) override;
    void zoomSettingViewMoveRight(VXZoomSettingView* view) override;
    void zoomSettingViewAutoZoom(VXZoomSettingView*, bool) override {}

    // ---- setting memory ----
    void reset();
    void saveLastValue();
    void returnLast();

    // ---- state ----
    std::uint64_t type() const { return type_; }
    const panels::CameraPanelModel& model() const { return model_; }
    bool isCustomModeOn() const { return isCustomModeOn_; }
    bool lastHf() const { return lastHf_; }
    bool lastVf() const { return lastVf_; }
    bool lastHDR() const { return lastHDR_; }
    bool lastNoiseRedution() const { return lastNoiseRedution_; }
    bool lastProtect() const { return lastProtect_; }
    // The camera's ends of backlight compensation as texts; empty before the first read.
    QString maxBacklightCompensation() const { return textOf(maxBacklightCompensation_); }
    QString minBacklightCompensation() const { return textOf(minBacklightCompensation_); }
    bool isWaiting() const { return waitTimer_ != 0; }

    // ---- controls (nullptr where the type has no such row) ----
    VXButton* protectBtn() const { return protectBtn_; }
    VXButton* backlightCompensationBtn() const { return backlightCompensationBtn_; }
    VXButton* noiseReductionBtn() const { return noiseReductionBtn_; }
    VXButton* hfButton() const { return hfButton_; }
    VXButton* vfButton() const { return vfButton_; }
    VXButton* HDRBtn() const { return HDRBtn_; }
    VXButton* customModeBtn() const { return customModeBtn_; }
    QLabel* customModeTextField() const { return customModeTextField_; }
    VXTrackingAreaButton* customModeTipBtn() const { return customModeTipBtn_; }
    VXTrackingAreaButton* HDRTipBtn() const { return HDRTipBtn_; }
    VXPopUpButton* hvbPopUpButton() const { return hvbPopUpButton_; }
    VXPopUpButton* viewfinderPopUpButton() const { return viewfinderPopUpButton_; }
    VXPopUpButton* meteringPopUpButton() const { return meteringPopUpButton_; }
    VXPopUpButton* focusAreaPopUpButton() const { return focusAreaPopUpButton_; }
    VXConfirmPopUpView* hvbPopUpView() const { return hvbPopUpView_; }
    QWidget* hvbContentView() const { return hvbContentView_; }
    QWidget* btnLine() const { return btnLine_; }
    QLabel* cameraTitle() const { return cameraTitle_; }
    QLabel* noiseTitle() const { return noiseTitle_; }
    QLabel* hdrLabel() const { return hdrLabel_; }
    QLabel* flipTitle() const { return flipTitle_; }
    QWidget* bottomView() const { return bottomView_; }

    // The camera's settings as the panel names them, whichever family the record belongs to.
    enum class CameraSetting : std::uint8_t {
        NoiseReduction,
        HorizontalFlip,
        VerticalFlip,
        Orientation,
        Metering,
        FocusArea,
        CustomMode,
        Hdr,
        Version,
    };

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadViews();
    void buildOrientationIllustration();
    int relayout(int width, bool apply);
    void onMain(std::function<void()> block);
    // The handlers of the values the read burst brings.
    void bindUvcSession();
    // HID.
    bool hasCommands() const;
    void send(CameraSetting setting, std::int64_t value);
    void read(std::initializer_list<CameraSetting> settings);
    template <class Session, class Map>
    void bindReplies(Session& session, Map map);
    void reply(CameraSetting setting, const devices::DeviceValue& value);
    void acknowledged(CameraSetting setting, const devices::Acknowledgement& answer);
    void flipChanged(bool horizontal);

    const std::uint64_t type_;
    const panels::CameraPanelModel& model_;

    bool lastAutoExposure_ = false;
    bool lastHf_ = false;
    bool lastVf_ = false;
    bool lastHDR_ = false;
    bool lastNoiseRedution_ = false;
    std::int64_t lastExposurValue_ = 0;
    bool lastProtect_ = false;
    bool isCustomModeOn_ = false;
    bool usb3Device_ = false;
    // A conference camera is reached by the restore of Cancel only once it has reported.
    bool heardReport_ = false;
    static QString textOf(const std::optional<std::int64_t>& number)
    {
        return number ? QString::number(*number) : QString();
    }
    std::optional<std::int64_t> maxBacklightCompensation_;
    std::optional<std::int64_t> minBacklightCompensation_;
    // The widest field of view of a camera with a zoom control, as its last read gave it; empty
    // for a camera without one.
    std::optional<std::int64_t> minZoom_;

    std::shared_ptr<VXUSBDevice> device_;
    std::unique_ptr<devices::FamilySession<webcam::Setting>> webcamSession_;
    std::unique_ptr<devices::FamilySession<conference::Setting>> conferenceSession_;
    std::shared_ptr<UVCController> uvcControl_;
    std::unique_ptr<camera::CameraSession> uvcSession_;
    QPointer<VXViewfinderView> viewfinder_;
    VXResolutionDelegate* resolutionDelegate_ = nullptr;
    std::uint64_t waitTimer_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    QLabel* noiseTitle_ = nullptr;
    VXButton* noiseReductionBtn_ = nullptr;
    QWidget* btnLine_ = nullptr;
    QLabel* cameraTitle_ = nullptr;
    QLabel* protectLabel_ = nullptr;
    VXButton* protectBtn_ = nullptr;
    QLabel* backlightLabel_ = nullptr;
    VXButton* backlightCompensationBtn_ = nullptr;
    QLabel* flipTitle_ = nullptr;
    QLabel* hfLabel_ = nullptr;
    VXButton* hfButton_ = nullptr;
    QLabel* vfLabel_ = nullptr;
    VXButton* vfButton_ = nullptr;
    QLabel* hdrLabel_ = nullptr;
    VXButton* HDRBtn_ = nullptr;
    VXTrackingAreaButton* HDRTipBtn_ = nullptr;
    QLabel* customModeTextField_ = nullptr;
    VXButton* customModeBtn_ = nullptr;
    VXTrackingAreaButton* customModeTipBtn_ = nullptr;
    QLabel* viewfinderLabel_ = nullptr;
    VXPopUpButton* viewfinderPopUpButton_ = nullptr;
    QLabel* meteringLabel_ = nullptr;
    VXPopUpButton* meteringPopUpButton_ = nullptr;
    QLabel* focusAreaLabel_ = nullptr;
    VXPopUpButton* focusAreaPopUpButton_ = nullptr;
    QLabel* hvbLabel_ = nullptr;
    VXPopUpButton* hvbPopUpButton_ = nullptr;
    VXConfirmPopUpView* hvbPopUpView_ = nullptr;
    QWidget* hvbContentView_ = nullptr;
    QWidget* bottomLine_ = nullptr;
    QWidget* bottomView_ = nullptr;
    QPointer<QWidget> container_;
    QPointer<QWidget> topView_;
};
