#pragma once

#include "devices/conference/ConferenceCommands.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/conference/ConferenceModels.h"

#include "camera/panels/VXAngleSettingView.h"
#include "camera/panels/VXZoomSettingView.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FirmwareCheckPolicy;
class QLabel;
class VXAPModeDetailView;
class VXButton;
class VXCameraView;
class VXCommitButton;
class VXDeviceUpdateButton;
class VXFirmwareCheck;
class VXKJ1Device;
class VXKJ1ProAPSection;
class VXPopUpButton;
class VXSlider;
struct VXUpgradeModel;
namespace platform {
class ClockTimer;
}

// The page of the conference cameras that VXKJ1Device drives (the KJ1 and the KJ1 Pro): the live
// preview, the video mode, the mute switches, the field of view (KJ1), the panoramic frame, the
// sensitivity, the mounting angle, anti-flicker, white balance, the four image sliders, the flips,
// the factory reset and the firmware check; on the KJ1 Pro also the start-camera button, the
// access-point section and the device information. What the two models do differently is data
// (ConferenceModels.h): this is the KJ1's page, and VXKJ1ProDetailView derives from it by name only.
//
// Device exchange: the burst reads every setting (the KJ1 back to back, the Pro 0.01 s apart and
// then its serial number and the host notice 0); the Pro's heartbeat sends notice 2 every second
// and is started again with every burst. Each control writes at once; replies set the controls
// without sending anything back. A reply carrying the camera's write-error notice (the session
// hands it out, conference::WriteErrorNotice) marks a failed write: the next reply to command 11
// (the white balance) then starts the burst again instead of being read, at most once per burst:
// a burst started that way reads its white balance as usual, so a camera whose value happens to
// start with 0x40 is not read again and again.
//
// Video modes decide which controls are usable (ConferenceFraming); choosing the mode already
// shown sends nothing. The KJ1 Pro's shot direction 2 is its privacy mode (8), as the page itself
// writes it.
//
// Threads: main thread only (replies arrive there, decoded by the family's command table; the
// timers fire there and only send).
class VXKJ1DetailView : public VXFamilyDetailView<conference::Setting>,
                        public VXZoomSettingViewDelegate,
                        public VXAngleSettingViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMargin = 28;
    static constexpr std::int64_t kHeartbeatMs = 1000;
    static constexpr std::int64_t kReloadAfterResetMs = 500;
    static constexpr std::int64_t kPreviewSettleMs = 100;
    static constexpr std::int64_t kStartNotice = 0;
    static constexpr std::int64_t kHeartbeatNotice = 2;

    VXKJ1DetailView();
    ~VXKJ1DetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;

    const pages::ConferenceCameraModel& model() const { return *model_; }
    std::int64_t mode() const { return mode_; }
    bool writeErrorPending() const { return gDeviceWriteError_; }

    // The read burst again (after a reset or a reported write error), with a new heartbeat.
    void loadHIDData();
    // Shows `mode` and makes usable the controls it allows.
    void changeCameraMode(std::int64_t mode);

    // Control actions (the user's; replies never run them).
    void handleModeSelected();
    void handlePLFSelected();
    void muteMicCheck();
    void muteVideoCheck();
    void panoramicFrameChecked();
    void sensitivitySliderValue();
    void resetAngleAction();
    void verticalFlipChecked();
    void horizontalFlipChecked();
    void sliderBrightness();
    void sliderContrast();
    void sliderSharpen();
    void sliderSaturation();
    void whiteBalanceAuto();
    void sliderWB();
    void reset();
    void imageSetDefaultValue();
    void firmwareUpgrade();
    void requestUpload(std::function<void()> completion = {});

    // The field-of-view widget (KJ1) and the mounting-angle dial.
    void zoomSettingViewMoveUp(VXZoomSettingView* view) override;
    void zoomSettingViewMoveDown(VXZoomSettingView* view) override;
    void zoomSettingViewMoveLeft(VXZoomSettingView* view) override;
    void zoomSettingViewMoveRight(VXZoomSettingView* view) override;
    void zoomSettingViewReset(VXZoomSettingView* view) override;
    void zoomSettingViewAutoZoom(VXZoomSettingView* view, bool on) override;
    void zoomSettingViewSlider(VXZoomSettingView* view, std::int32_t value) override;
    void angleSettingViewEnd(VXAngleSettingView* view, std::int32_t degree) override;

    // Controls, for the page's hosts and tests.
    VXPopUpButton* videoModePopUpButton() const { return videoModePopUpButton_; }
    VXButton* muteMicButton() const { return muteMicButton_; }
    VXButton* muteVideoButton() const { return muteVideoButton_; }
    VXZoomSettingView* zoomView() const { return zoomView_; }
    VXButton* panoramicFrameButton() const { return panoramicFrameButton_; }
    VXSlider* sensitivitySlider() const { return sensitivitySlider_; }
    VXButton* resetAngleButton() const { return resetAngleButton_; }
    VXAngleSettingView* angleView() const { return angleView_; }
    VXPopUpButton* plfPopUpButton() const { return plfPopUpButton_; }
    VXSlider* wbSlider() const { return wbSlider_; }
    VXButton* wbBtn() const { return wbBtn_; }
    VXButton* autoImageButton() const { return autoImageButton_; }
    VXSlider* brightnessSlider() const { return brightnessSlider_; }
    VXSlider* contrastSlider() const { return contrastSlider_; }
    VXSlider* sharpenSlider() const { return sharpenSlider_; }
    VXSlider* saturationSlider() const { return saturationSlider_; }
    VXButton* hfButton() const { return hfButton_; }
    VXButton* vfButton() const { return vfButton_; }
    VXCommitButton* resetButton() const { return resetButton_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    QLabel* sVersionValueField() const { return sVersionValueField_; }
    VXCameraView* previewView() const { return previewView_; }
    bool previewFillsHost() const { return previewFillsHost_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }
    std::shared_ptr<VXUpgradeModel> upgradeInfo() const;
    // KJ1 Pro only (nullptr on the KJ1).
    VXButton* startCameraBtn() const { return startCameraBtn_; }
    QLabel* apModeTitle() const { return apModeTitle_; }
    VXButton* APModeButton() const { return APModeButton_; }
    VXAPModeDetailView* apModeView() const { return apModeView_; }
    QWidget* apModeLine() const { return apModeLine_; }
    VXButton* btnCopy() const { return btnCopy_; }
    QLabel* PIDValueField() const { return PIDValueField_; }
    QLabel* SNValueField() const { return SNValueField_; }
    VXKJ1ProAPSection* accessPointSection() const { return section_.get(); }
    platform::ClockTimer* heartbeatTimer() const { return heartbeatTimer_; }

    // Lays the column out again (the access-point panel came or went).
    void layoutRows();

protected:
    void loadViews() override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class VXKJ1ProAPSection;

    // ---- layout ----
    QLabel* title(const char* key);
    QLabel* note(const QString& text, qreal size);
    QWidget* separator();
    VXSlider* viewAddSlider(const QString& title, QLabel*& label, QLabel*& valueBox, std::function<void()> action);
    QWidget* buildAccessPointRows();
    QWidget* buildVideoRows(QWidget* above);
    QWidget* buildFramingRows(QWidget* above);
    QWidget* buildImageRows(QWidget* above);
    QWidget* buildFirmwareRows(QWidget* above);
    void layoutPreview();

    // ---- device exchange ----
    std::shared_ptr<VXKJ1Device> camera() const;
    void setupVideoInputOutput();
    void restartHeartbeat();
    void timeoutToNoticeDevice();
    void write(conference::Setting setting, std::int64_t value);
    void act(conference::Setting setting);
    // A reply's write-error notice: marks the error, and at the white-balance reply reads every
    // setting again once (that reply is then no value); list and address replies carrying the
    // marker are none either.
    devices::NoticedReply writeErrorNoticed(const conference::WriteErrorNotice& notice);
    void showSliderValue(VXSlider* slider, const devices::RangedValue& value, bool withDefault);
    void showPercent(VXSlider* slider, bool percentSign = false);
    void versionReplied(const devices::FirmwareVersion& version);
    void serialReplied(const QString& serial);
    void shotModeReplied(std::int64_t value);
    void shotDirectionReplied(std::int64_t value);
    void cameraEvent(const QByteArray& fields);
    void setSensitivityShown(std::int64_t reported);
    void panEnabled(bool enabled);
    void handOn(const std::shared_ptr<VXUpgradeModel>& model);

    // The model's facts, by the page's type (known from loadViews() on).
    const pages::ConferenceCameraModel* model_ = nullptr;
    std::int64_t mode_ = 0;
    bool gDeviceWriteError_ = false;
    // The current burst was started by the write-error marker: it does not start another.
    bool burstFromWriteError_ = false;

    std::unique_ptr<VXKJ1ProAPSection> section_;
    platform::ClockTimer* heartbeatTimer_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;

    // The column's placements, top to bottom; each places its views below views placed before.
    std::vector<std::function<void()>> placements_;

    VXButton* startCameraBtn_ = nullptr;
    QLabel* apModeTitle_ = nullptr;
    VXButton* APModeButton_ = nullptr;
    VXAPModeDetailView* apModeView_ = nullptr;
    QWidget* apModeLine_ = nullptr;
    QLabel* videoModeTitle_ = nullptr;
    VXPopUpButton* videoModePopUpButton_ = nullptr;
    VXButton* muteMicButton_ = nullptr;
    VXButton* muteVideoButton_ = nullptr;
    VXZoomSettingView* zoomView_ = nullptr;
    VXButton* panoramicFrameButton_ = nullptr;
    VXSlider* sensitivitySlider_ = nullptr;
    QLabel* sensitivityNotes_[3] = {nullptr, nullptr, nullptr};
    VXButton* resetAngleButton_ = nullptr;
    QWidget* dialHolder_ = nullptr;
    VXAngleSettingView* angleView_ = nullptr;
    QLabel* dialMarks_[4] = {nullptr, nullptr, nullptr, nullptr};
    VXPopUpButton* plfPopUpButton_ = nullptr;
    VXSlider* wbSlider_ = nullptr;
    QLabel* wbLabel_ = nullptr;
    QLabel* wbValueBox_ = nullptr;
    VXButton* wbBtn_ = nullptr;
    QLabel* imageTitle_ = nullptr;
    VXButton* autoImageButton_ = nullptr;
    VXSlider* brightnessSlider_ = nullptr;
    VXSlider* contrastSlider_ = nullptr;
    VXSlider* sharpenSlider_ = nullptr;
    VXSlider* saturationSlider_ = nullptr;
    QLabel* imageLabels_[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel* imageValueBoxes_[4] = {nullptr, nullptr, nullptr, nullptr};
    VXButton* hfButton_ = nullptr;
    VXButton* vfButton_ = nullptr;
    VXCommitButton* resetButton_ = nullptr;
    VXButton* btnCopy_ = nullptr;
    QLabel* PIDValueField_ = nullptr;
    QLabel* SNValueField_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    QLabel* sVersionValueField_ = nullptr;
    VXCameraView* previewView_ = nullptr;
    bool previewFillsHost_ = false;
    // The serial number line's text once the camera told it.
    QString SNValue_;
};
