#pragma once

#include "widgets/rowkit/RowKit.h"

#include "camera/session/CameraSession.h"
#include "devices/conference/ConferenceCommands.h"
#include "pages/VXDeviceDetailView.h"

#include <QString>
#include <QStringList>

#include <cstdint>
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
class VXTrackingAreaButton;
namespace conference {
struct QlxStatus;
struct QlxRange;
} // namespace conference

// The page of the QLX streaming camera, in two modes.
//
// Main window: the camera is plugged in by USB. Its switches (flips, automatic flip, automatic
// power-on) go to it as HID settings, anti-flicker and the image settings as UVC controls; the
// page reads it once its preview has opened (the six queries 0.01 s apart, then the UVC
// controls through the page's camera session, on a serial queue of the page's own), every version
// reply starts the firmware check, and every name reply announces the
// camera to the access-point mode ("IAMQLX").
//
// Camera sub-window: the camera is joined over a master camera's wireless link. The page holds a
// session of its own on the master, relays every setting through it by the camera's MAC address
// (one relay per setting, nothing read back) and takes only the relayed status packets from the
// master: packet 0 the switches, brightness and contrast, packet 1 the other ranges and the
// identity lengths, packet 2 the serial number and version (rebuilt from each packet, never
// appended to). The start button, the update button, the device picture and the tip are hidden
// and the auto power-on row moves to the top.
//
// Replies are decoded by the conference family (its command table and the QLX readers beside
// it); no report's data bytes are logged.
//
// Threads: main thread only.
class VXQLXDetailView : public VXFamilyDetailView<conference::Setting> {
    Q_OBJECT
public:
    static constexpr int kMargin = 28;
    static constexpr std::int64_t kPreviewDelayMs = 541;
    static constexpr std::int64_t kAfterOpenMs = 100;
    static constexpr std::int64_t kQueryPauseMs = 10;
    static constexpr std::int64_t kMatchAutoImageDelayMs = 541;
    static constexpr std::int64_t kResetPreviewWaitMs = 500;
    static constexpr std::int64_t kRelayGapMs = 70;
    static inline constexpr char kIAmQlxNotification[] = "IAMQLX";
    static inline constexpr char kDeviceNameKey[] = "deviceName";

    // Indices of the relayed set commands in the command list.
    enum Relay : int {
        kHorizontalFlip = 1,
        kVerticalFlip = 3,
        kAutoFlip = 5,
        kAutoPowerOn = 7,
        kAntiFlicker = 9,
        kAutoWhiteBalance = 11,
        kBrightness = 13,
        kContrast = 15,
        kSaturation = 17,
        kWhiteBalance = 19,
        kSharpness = 21,
    };
    static QStringList commandList();
    // "%.2x%.2x" of a value's two low bytes, high byte first (two's complement for negatives).
    static QString twoBytes(std::int32_t value);

    VXQLXDetailView();
    ~VXQLXDetailView() override;

    // Main-window mode: the page of the plugged-in camera (then the host calls setDevice).
    void initWithDevice(const VXUSBDevicePtr& device);
    // Sub-window mode: the page for a camera behind `master` (then asSubViewHideView,
    // setIsMainWindows(false), setDevice(master), setMacAddr(mac)).
    static VXQLXDetailView* subViewInitWithDevice(const VXUSBDevicePtr& master, QWidget* controller);
    void asSubViewHideView();
    bool isMainWindows() const { return isMainWindows_; }
    void setIsMainWindows(bool main);
    void setDevice(const VXUSBDevicePtr& device) override;
    QString macAddr() const { return macAddr_; }
    void setMacAddr(const QString& address) { macAddr_ = address; }

    void loadData();
    void loadSubViewData();
    void loadUVCData();

    // Actions.
    void startCameraChecked();
    void autoPowerONChecked();
    void horizontalFlipChecked();
    void verticalFlipChecked();
    void autoFlipChecked();
    void handlePLFSelected();
    void btnCopyAction();
    void sliderBrightness();
    void sliderContrast();
    void sliderSharpen();
    void sliderSaturation();
    void sliderWB();
    void checkWB();
    void autoImageChecked();
    void matchAutoImage();
    void reset();
    void firmwareUpgrade();

    const QStringList& cmdList() const { return cmdList_; }
    QString deviceName() const { return deviceName_; }
    QString PIDValue() const { return PIDValue_; }
    QString SNValue() const { return SNValue_; }
    QString snCode() const { return snCode_; }
    bool hasUvcControl() const { return uvcControl_ != nullptr; }
    // The queue the page's camera session runs on (tests wait for it).
    const std::shared_ptr<platform::DispatchQueue>& uvcQueue() const { return uvcQueue_; }
    VXButton* startCameraBtn() const { return startCameraBtn_; }
    QLabel* autoPowerONField() const { return autoPowerONField_; }
    VXButton* autoPowerONButton() const { return autoPowerONButton_; }
    VXTrackingAreaButton* autoPowerONTipBtn() const { return autoPowerONTipBtn_; }
    VXButton* hfButton() const { return hfButton_; }
    VXButton* vfButton() const { return vfButton_; }
    VXButton* autoFilpButton() const { return autoFilpButton_; }
    VXPopUpButton* plfPopUpButton() const { return plfPopUpButton_; }
    VXButton* autoImageButton() const { return autoImageButton_; }
    VXSlider* brightnessSlider() const { return brightnessSlider_; }
    VXSlider* contrastSlider() const { return contrastSlider_; }
    VXSlider* sharpenSlider() const { return sharpenSlider_; }
    VXSlider* saturationSlider() const { return saturationSlider_; }
    VXSlider* wbSlider() const { return wbSlider_; }
    VXButton* wbBtn() const { return wbBtn_; }
    VXButton* btnCopy() const { return btnCopy_; }
    QLabel* PIDValueField() const { return PIDValueField_; }
    QLabel* SNValueField() const { return SNValueField_; }
    QLabel* sVersionValueField() const { return sVersionValueField_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    VXButton* maskView() const { return maskView_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }

protected:
    void loadViews() override;
    void bindSession(Session& session) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A slider row (its label, the slider and its value box) at the column's end; `labelTrailing`
    // stands at the right end of the label's line.
    VXSlider* viewAddSlider(const QString& title, QWidget* labelTrailing = nullptr);
    // The sections of loadViews(), in the order it runs them.
    // The camera button, the auto power-on, flip and mirror, auto flip, anti-flicker and auto image rows.
    void buildSwitchRows();
    // The image sliders with the white-balance switch.
    void buildImageSliders();
    // The factory reset, the device information and the firmware rows.
    void buildInformationRows();
    // The container over the picture panel that takes the live preview, and the veil over the settings.
    void buildPreviewSide();
    void layoutPage();
    void setupVideoInputOutput();
    void statusReplied(const conference::QlxStatus& status);
    void fillSlider(VXSlider* slider, const conference::QlxRange& range);
    // The camera session over the UVC controller and its handlers (main window).
    void openCameraSession();
    void fillSliderFromUvc(VXSlider* slider, const camera::ControlValue& value, bool exactPercent);
    void sliderMoved(VXSlider* slider, camera::Control control, Relay relay);
    bool relay(Relay index, const QString& value);
    void setUvcControllerWithName(camera::Control control, std::int64_t value);
    void sendToCamera(std::function<int(class VXKJ1Device& device)> write);
    void resetInSubWindow(int step);
    void resetInMainWindow();
    void showStartState();

    VXButton* startCameraBtn_ = nullptr;
    QLabel* autoPowerONField_ = nullptr;
    VXButton* autoPowerONButton_ = nullptr;
    VXTrackingAreaButton* autoPowerONTipBtn_ = nullptr;
    VXButton* hfButton_ = nullptr;
    VXButton* vfButton_ = nullptr;
    VXButton* autoFilpButton_ = nullptr;
    VXPopUpButton* plfPopUpButton_ = nullptr;
    VXButton* autoImageButton_ = nullptr;
    VXSlider* brightnessSlider_ = nullptr;
    VXSlider* contrastSlider_ = nullptr;
    VXSlider* sharpenSlider_ = nullptr;
    VXSlider* saturationSlider_ = nullptr;
    VXSlider* wbSlider_ = nullptr;
    VXButton* wbBtn_ = nullptr;
    VXCommitButton* resetButton_ = nullptr;
    VXButton* btnCopy_ = nullptr;
    QLabel* PIDValueField_ = nullptr;
    QLabel* SNValueField_ = nullptr;
    QLabel* sVersionValueField_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    VXButton* maskView_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
    VXCameraView* previewView_ = nullptr;
    rowkit::Column column_;
    bool subLayout_ = false;

    bool isMainWindows_ = false;
    QString macAddr_;
    QStringList cmdList_;
    QString deviceName_;
    QString PIDValue_;
    QString SNValue_;
    QString snCode_;
    int SNCodeLen_ = 0;
    int versionLen_ = 0;
    std::int32_t sharpnessCurNum_ = 0;
    std::int32_t sharpnessDefNum_ = 0;
    std::shared_ptr<UVCController> uvcControl_;
    std::shared_ptr<platform::DispatchQueue> uvcQueue_;
    std::unique_ptr<camera::CameraSession> cameraSession_;
};
