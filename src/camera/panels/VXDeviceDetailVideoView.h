#pragma once

#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXVideoPanelModels.h"
#include "camera/panels/VXZoomSettingView.h"
#include "camera/session/CameraSession.h"
#include "devices/conference/ConferenceCommands.h"
#include "devices/core/DeviceSession.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QLabel;
class UVCController;
class VXButton;
class VXCommitButton;
class VXKJ1Device;
class VXPopUpButton;
class VXSlider;
class VXTrackingAreaButton;
class VXUSBDevice;

// The image-settings panel of the panel-based camera pages: focus, field of view, anti-flicker,
// filter presets, brightness, exposure, contrast, sharpness, saturation, hue and white balance,
// then the Save/Cancel pair of the custom filter and Reset. The rows a panel offers follow its
// device type (VXVideoPanelModels.h); the set never changes after construction, only the two
// trimming calls hide parts of it.
//
// A page creates the panel for its device type, places it (layoutWithSuperView), and hands it
// the device (setDevice, setHidDevice) and the camera's UVC controller (setUvcControl, which
// runs the first load pass). From then on the panel reads the camera over UVC through a camera
// session of its own, and the HID types also over the vendor commands of their own DeviceSession
// (never another's replies), and every control writes its setting back.
//
// A value set from a reply or from code never writes to the camera: sliders report user moves
// only (VXSlider), switches are toggled by their handler, not by the click, and the pop-ups run
// their handlers only for a user's choice.
//
// A UVC load pass is one line of steps on the camera session: the chip's register steps where the
// record has them, the reads, and main-thread steps that see the results of the reads before them.
// A pass that reads the auto-exposure register first waits for its value, on the main thread,
// before it asks for the rest. Work queued for the panel (read results, the reload timer, replies)
// does nothing once the panel is gone.
//
// Threads: main thread only. The camera session works on the "hid_queue", where the chip's
// register steps take their turn with the HID traffic, through a controller of its own
// (UVCController::controllerForSameDevice), never the one the page handed in, which the page may
// give to another panel too. The HID session sends on the "hid_queue" as well.
class VXDeviceDetailVideoView : public QWidget, public VXZoomSettingViewDelegate {
    Q_OBJECT
public:
    // The seven image values of one filter preset, in the order of the device's preset tables.
    struct FilterValues {
        std::int32_t FS_BrightnessValue = 0;
        std::int32_t FS_ContrastValue = 0;
        std::int32_t FS_SharpenValue = 0;
        std::int32_t FS_SaturationValue = 0;
        std::int32_t FS_WhiteBalanceValue = 0;
        std::int32_t FS_ExposureValue = 0;
        std::int32_t FS_HueValue = 0;
        friend bool operator==(const FilterValues&, const FilterValues&) = default;
    };

    // The vendor register steps of the chip cameras, on the device manager's register access and
    // the HHW record by default; tests give their own. Called on the camera session's queue (the
    // "hid_queue"), one at a time, never on the main thread.
    class RegisterSteps {
    public:
        virtual ~RegisterSteps() = default;
        virtual bool openW110Reg(const VXUSBDevice& device) = 0;
        virtual bool openW1102KReg(const VXUSBDevice& device) = 0;
        virtual std::uint8_t readW1102KAE(const VXUSBDevice& device) = 0;
        // The HHW camera's own register switch (false without an open chip handle).
        virtual bool openReg(VXUSBDevice& device) = 0;
        virtual std::uint8_t getPexonDefaultPLF(int unused) = 0;
    };

    // The values a UVC read hands to its callback: minimum, maximum, current and default (0 where
    // the camera gave none, and for a current value that could not be read), and the percentage.
    using ControllerValues = std::function<void(std::int64_t minimum, std::int64_t maximum, std::int64_t current,
                                                std::int64_t defaultValue, float percent)>;
    using TextCallback = std::function<void(const QString& text)>;

    // initWithType: builds every row of `type`.
    explicit VXDeviceDetailVideoView(std::uint64_t type, QWidget* parent = nullptr);
    ~VXDeviceDetailVideoView() override;

    // The entry of `values` nearest to `target` (a tie takes the smaller); nullopt when empty.
    static std::optional<std::int32_t> nearestValueBinarySearch(std::int32_t target,
                                                                std::span<const std::int32_t> values);
    // The integer part of (current − minimum) × 100 ÷ (maximum − minimum), 0 when negative or
    // when the range has no width; above 100 is kept.
    static float percentOf(std::int64_t current, std::int64_t minimum, std::int64_t maximum);

    // ---- placement and trimming ----
    // Adds the panel to `container`, from edge to edge, its top on `topView`'s bottom (or 20 below
    // the container's top), its height following its rows; it follows the container's width.
    void layoutWithSuperView(QWidget* container, QWidget* topView);
    // Moves the panel's top to `gap` below the container's top while it has no top view (a page
    // that wants its own distance); the panel follows it through every resize.
    void setTopGap(int gap);
    int topGap() const { return topGap_; }
    static constexpr int kPanelTopGap = 20;
    // The height the rows need at `width`.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    // Hides the field-of-view row when the camera has no "zoom-abs" control (at once without a
    // controller; otherwise once the session has looked).
    void hideZoomView();
    void hideEVLock(bool evLock, bool evSlider, bool wbLock, bool wbSlider);

    // ---- the device ----
    void setDevice(std::shared_ptr<VXUSBDevice> device) { device_ = std::move(device); }
    const std::shared_ptr<VXUSBDevice>& device() const { return device_; }
    // HID types: opens the panel's own session on the record. Other types: nothing.
    void setHidDevice(const std::shared_ptr<VXUSBDevice>& device);
    // Keeps the controller (which camera the panel shows) and opens the panel's camera session
    // for that camera, without reading.
    void loadUVC(std::shared_ptr<UVCController> controller);
    // The same, then reads: the load pass, then the HID bursts. nullptr is ignored.
    void setUvcControl(std::shared_ptr<UVCController> controller);
    // The controller the page handed in; the panel itself never uses it for a transfer.
    const std::shared_ptr<UVCController>& uvcControl() const { return uvcControl_; }
    // nullptr until a controller came.
    camera::CameraSession* uvcSession() const { return uvcSession_.get(); }
    void setRegisterSteps(std::shared_ptr<RegisterSteps> steps) { registerSteps_ = std::move(steps); }
    void setCameraControlV(VXDeviceDetailCameraView* view) { cameraControlV_ = view; }
    VXDeviceDetailCameraView* cameraControlV() const { return cameraControlV_; }

    void loadUVCData();
    void loadHIDData();
    // A read of the load pass: the step, and its values to `values` on the main thread (also
    // when the current value cannot be read: it reads as 0 then).
    camera::Step uvcControllerWithName(camera::Control control, ControllerValues values);
    // A slider's read: its range and value to `slider`, and the control's default kept in
    // `defaultField` of the default values.
    camera::Step sliderRead(camera::Control control, VXSlider* VXDeviceDetailVideoView::*slider,
                            std::int32_t FilterValues::*defaultField);
    // Writes the number the text holds; a text that is no number writes nothing.
    void setUvcControllerWithName(camera::Control control, const QString& value);
    // Reads the control and writes it back with `num` as its first byte.
    void setUvcControllerWithName(camera::Control control, std::uint8_t num);
    // The camera's firmware version and serial number over HID; without a HID device the
    // callback is called at once with a null text. A new request replaces a pending one.
    void getHidVersion(TextCallback callback);
    void getHidSN(TextCallback callback);

    // VXZoomSettingViewDelegate: the field-of-view slider writes "zoom-abs".
    void zoomSettingViewSlider(VXZoomSettingView* view, std::int32_t value) override;
    void zoomSettingViewMoveUp(VXZoomSettingView*) override {}
    void zoomSettingViewMoveDown(VXZoomSettingView*) override {}
    void zoomSettingViewMoveLeft(VXZoomSettingView*) override {}
    void zoomSettingViewMoveRight(VXZoomSettingView*) override {}
    void zoomSettingViewReset(VXZoomSettingView*) override {}
    void zoomSettingViewAutoZoom(VXZoomSettingView*, bool) override {}

    // ---- the adjustment handlers; `dragEnd` is true for the call at a slider's release ----
    void handlePLFSelected();
    void sliderAutoFocus(bool dragEnd = false);
    void checkAutoFocus();
    void sliderBrightness(bool dragEnd = false);
    void sliderContrast(bool dragEnd = false);
    void sliderSharpen(bool dragEnd = false);
    void sliderSaturation(bool dragEnd = false);
    void sliderHue(bool dragEnd = false);
    void sliderEV(bool dragEnd = false);
    void checkEV();
    void sliderLocked(VXButton* lock);
    void checkWB();
    void sliderWB(bool dragEnd = false);

    // ---- the filter presets and the confirmed state ----
    void handleFilterSelected();
    // The filter the sliders stand at; 3 (Custom) unless a look matches.
    std::int64_t checkCurrentFilter();
    void setCustomFilterValue();
    void setAllSliderEnabled(bool enabled);
    // Row `filter` (0 to 3) of the model's preset table.
    FilterValues getFilterData(std::int64_t filter) const;
    void confirmAction();
    void cancelAction();
    // Asks first; without a UVC controller only logs.
    void reset();
    void resetUVCParameter();
    void timeoutToReload();
    // How Reset asks: shows the question and later calls `answer` with the chosen button (0
    // Cancel, 1 Continue). An alert by default; tests answer themselves.
    using ResetQuestion = std::function<void(bool orientationCamera, std::function<void(qint64 index)> answer)>;
    void setResetQuestion(ResetQuestion question) { resetQuestion_ = std::move(question); }
    // How long the quit revert waits for its vendor writes to leave.
    static constexpr std::int64_t kQuitWriteWaitMs = 500;

    // ---- fields ----
    std::uint64_t type() const { return type_; }
    const panels::VideoPanelModel& model() const { return model_; }
    std::span<const std::int32_t> exposureValueList() const { return exposureValueList_; }
    std::int64_t filter() const { return filter_; }
    void setFilter(std::int64_t filter) { filter_ = filter; }
    bool isShowAutoFocus() const { return isShowAutoFocus_; }
    bool isSettingCustom() const { return isSettingCustom_; }
    bool loadAE() const { return loadAE_; }
    std::int32_t loadDataCount() const { return loadDataCount_; }
    const FilterValues& customData() const { return customData_; }
    bool customAutoWb() const { return customAutoWb_; }
    bool customEV() const { return customEV_; }
    const FilterValues& defaultData() const { return defaultData_; }
    std::int64_t lastFilter() const { return lastFilter_; }
    const FilterValues& lastData() const { return lastData_; }
    bool lastAutoEv() const { return lastAutoEv_; }
    bool lastAutoWb() const { return lastAutoWb_; }
    bool lastAutoFocus() const { return lastAutoFocus_; }
    std::int64_t lastAutoFocusValue() const { return lastAutoFocusValue_; }
    float lastAutuFocusProgress() const { return lastAutuFocusProgress_; }
    std::int64_t lastPlfIndex() const { return lastPlfIndex_; }
    // The camera's default anti-flicker in the device's own code (type 8's register, the HID
    // reply), and the UVC default as a pop-up index. Kept apart: the two never mix.
    std::int32_t defaultPLF() const { return defaultPLF_; }
    std::int64_t uvcDefaultPlfIndex() const { return uvcDefaultPlfIndex_; }
    bool hasReloadTimer() const { return reloadTimer_ != 0; }
    devices::FamilySession<conference::Setting>* session() const { return session_.get(); }

    // ---- controls (nullptr where the type has no such row) ----
    QLabel* videoTitleTextField() const { return videoTitleTextField_; }
    QLabel* plfTextField() const { return plfTextField_; }
    QLabel* filterTextField() const { return filterTextField_; }
    VXPopUpButton* plfPopUpButton() const { return plfPopUpButton_; }
    VXPopUpButton* filterPopUpButton() const { return filterPopUpButton_; }
    VXSlider* autoFocusSlider() const { return autoFocusSlider_; }
    VXButton* autoFocusBtn() const { return autoFocusBtn_; }
    VXZoomSettingView* zoomView() const { return zoomView_; }
    QWidget* zoomLine() const { return zoomLine_; }
    VXSlider* brightnessSlider() const { return brightnessSlider_; }
    QWidget* EVContentView() const { return EVContentView_; }
    VXSlider* EVSlider() const { return EVSlider_; }
    VXButton* EVBtn() const { return EVBtn_; }
    VXButton* EVLockBtn() const { return EVLockBtn_; }
    VXTrackingAreaButton* EVLockTipBtn() const { return EVLockTipBtn_; }
    VXSlider* contrastSlider() const { return contrastSlider_; }
    VXSlider* sharpenSlider() const { return sharpenSlider_; }
    VXSlider* saturationSlider() const { return saturationSlider_; }
    VXSlider* hueSlider() const { return hueSlider_; }
    VXSlider* wbSlider() const { return wbSlider_; }
    VXButton* wbBtn() const { return wbBtn_; }
    VXButton* wbLockBtn() const { return wbLockBtn_; }
    VXTrackingAreaButton* wbLockTipBtn() const { return wbLockTipBtn_; }
    VXButton* saveBtn() const { return saveBtn_; }
    VXButton* cancleBtn() const { return cancleBtn_; }
    VXCommitButton* bottomView() const { return bottomView_; }
    // A slider's value box.
    static QLabel* valueTextField(const VXSlider* slider);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadViews();
    VXSlider* viewAddSlider(const QString& title, QWidget* parent, void (VXDeviceDetailVideoView::*moved)(bool));
    int relayout(int width, bool apply);
    void bindSession();
    // A block on the main queue that runs only while the panel lives.
    void onMain(std::function<void()> block);
    void onMainAfter(std::int64_t delayMs, std::function<void()> block);
    void openUvcSession(std::shared_ptr<UVCController> controller);
    void hideZoomRow();
    // The rest of a load pass after the automatic-exposure register (read or not).
    void loadUVCDataAfterRegister(bool exposureRead, bool autoExposureFromRegister);
    void applyRange(VXSlider* slider, std::int64_t minimum, std::int64_t maximum, std::int64_t current,
                    std::int64_t defaultValue, float percent);
    // The chip's register switches of the record, as steps of the pass.
    void openRegisters(std::vector<camera::Step>& steps);
    // Whether the record reads automatic exposure from its register in this pass.
    bool autoExposureRegisterApplies() const;
    // The register said automatic exposure: true when that replaces this pass's UVC read.
    bool autoExposureFromRegister(std::uint8_t autoExposure);
    void readExposure(std::int64_t current, std::int64_t defaultValue);
    void snapshot();
    bool exposureRowShown() const;
    bool uvcExposure() const;
    bool lockResendAllowed(bool dragEnd) const { return dragEnd && cDevice_ != nullptr; }
    void showPercentLabel(VXSlider* slider);
    // Replies.
    void exposureModeReply(bool automatic);
    void exposureReply(const devices::RangedValue& value);
    void filterReply(std::int64_t code);
    void serialNumberReply(const QString& text);
    void versionReply(const devices::FirmwareVersion& version);

    const std::uint64_t type_;
    const panels::VideoPanelModel& model_;
    std::span<const std::int32_t> exposureValueList_;

    FilterValues customData_;
    bool customAutoWb_ = true;
    bool customEV_ = false;
    FilterValues defaultData_;
    std::int64_t lastFilter_ = 0;
    FilterValues lastData_;
    bool lastAutoEv_ = false;
    bool lastAutoWb_ = false;
    bool lastAutoFocus_ = false;
    std::int64_t lastAutoFocusValue_ = 0;
    float lastAutuFocusProgress_ = 0;
    std::int64_t lastPlfIndex_ = 0;
    std::int32_t defaultPLF_ = 1;
    std::int64_t uvcDefaultPlfIndex_ = 0;
    TextCallback getHidVersionBlock_;
    TextCallback getHidSNBlock_;
    bool isShowAutoFocus_ = false;
    bool isSettingCustom_ = false;
    bool loadAE_ = false;
    std::int32_t loadDataCount_ = 0;
    std::int64_t filter_ = 0;

    std::shared_ptr<VXUSBDevice> device_;
    std::shared_ptr<VXKJ1Device> cDevice_;
    std::unique_ptr<devices::FamilySession<conference::Setting>> session_;
    std::shared_ptr<UVCController> uvcControl_;
    std::unique_ptr<camera::CameraSession> uvcSession_;
    std::shared_ptr<RegisterSteps> registerSteps_;
    QPointer<VXDeviceDetailCameraView> cameraControlV_;
    std::uint64_t reloadTimer_ = 0;
    // Expires with the panel: work queued off the panel checks it first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    ResetQuestion resetQuestion_;
    void runReset();
    // The application quits: Cancel, and its vendor writes on the wire before returning.
    void revertAtQuit();
    bool exposureLockShown() const;

    QLabel* videoTitleTextField_ = nullptr;
    QLabel* plfTextField_ = nullptr;
    QLabel* filterTextField_ = nullptr;
    VXPopUpButton* plfPopUpButton_ = nullptr;
    VXPopUpButton* filterPopUpButton_ = nullptr;
    VXSlider* autoFocusSlider_ = nullptr;
    VXButton* autoFocusBtn_ = nullptr;
    QWidget* focusLine_ = nullptr;
    VXZoomSettingView* zoomView_ = nullptr;
    QWidget* upperZoomLine_ = nullptr;
    QWidget* zoomLine_ = nullptr;
    bool zoomHidden_ = false;
    VXSlider* brightnessSlider_ = nullptr;
    QWidget* EVContentView_ = nullptr;
    bool EVCollapsed_ = false;
    VXSlider* EVSlider_ = nullptr;
    VXButton* EVBtn_ = nullptr;
    VXButton* EVLockBtn_ = nullptr;
    VXTrackingAreaButton* EVLockTipBtn_ = nullptr;
    VXSlider* contrastSlider_ = nullptr;
    VXSlider* sharpenSlider_ = nullptr;
    VXSlider* saturationSlider_ = nullptr;
    VXSlider* hueSlider_ = nullptr;
    VXSlider* wbSlider_ = nullptr;
    VXButton* wbBtn_ = nullptr;
    VXButton* wbLockBtn_ = nullptr;
    VXTrackingAreaButton* wbLockTipBtn_ = nullptr;
    VXButton* saveBtn_ = nullptr;
    VXButton* cancleBtn_ = nullptr;
    QWidget* bottomLine_ = nullptr;
    VXCommitButton* bottomView_ = nullptr;
    QPointer<QWidget> container_;
    QPointer<QWidget> topView_;
    int topGap_ = kPanelTopGap;
};
