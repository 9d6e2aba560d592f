// The image panel's device side: the UVC load pass and its results, the vendor HID reads and
// replies, and the write primitives the handlers use.
#include "camera/panels/VXDeviceDetailVideoView.h"

#include "camera/uvc/UVCController.h"
#include "camera/uvc/UVCValue.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/core/HidQueue.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/core/services/PexonRegisterAccess.h"
#include "devices/webcam/VXHHWDevice.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/button/VXButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>

#include <cmath>
#include <cstdio>

namespace {

// How long after the first pass the panel checks whether the camera answered every read.
constexpr std::int64_t kReloadCheckMs = 1000;
// The register path switches automatic exposure on a moment after the pass.
constexpr std::int64_t kRegisterAutoExposureDelayMs = 10;
// The exposure default of the models whose cameras report none worth showing.
constexpr std::int32_t kFixedExposureDefault = 312;

// Diagnostics: the daily log at debug level.
void systemLog(const QString& line)
{
    VX_LOG_DEBUG(line);
}

// The register steps of the running application: the device manager's chip-camera access, and
// the HHW record's own switch. Made on the main thread (where the device manager lives); called
// on the camera session's queue.
class ManagerRegisterSteps final : public VXDeviceDetailVideoView::RegisterSteps {
public:
    ManagerRegisterSteps() : access_(VXDeviceManager::manager().registerAccess()) {}
    bool openW110Reg(const VXUSBDevice& device) override { return access_.openW110Reg(device); }
    bool openW1102KReg(const VXUSBDevice& device) override { return access_.openW1102KReg(device); }
    std::uint8_t readW1102KAE(const VXUSBDevice& device) override { return access_.readW1102KAE(device); }
    bool openReg(VXUSBDevice& device) override
    {
        // A record of any other class fails the cast and reports false, without a register being
        // touched.
        auto* camera = dynamic_cast<VXHHWDevice*>(&device);
        return camera != nullptr && camera->openReg();
    }
    std::uint8_t getPexonDefaultPLF(int unused) override { return access_.getPexonDefaultPLF(unused); }

private:
    // Kept by the device manager for the life of the process.
    const PexonRegisterAccess& access_;
};

} // namespace

// Gives whole percent, rounded down: 64 in a range of 0 to 255 is 25.1 and returns 25. A value
// under the minimum returns 0, but one over the maximum is not capped: 300 in 0 to 200 returns
// 150.
float VXDeviceDetailVideoView::percentOf(std::int64_t current, std::int64_t minimum, std::int64_t maximum)
{
    // Equal limits, which also result when both are missing and count as 0, would divide by zero.
    if (maximum == minimum) return 0;
    const double percent = std::trunc(static_cast<double>(current - minimum) * 100.0 / (maximum - minimum));
    return percent < 0 ? 0.0f : static_cast<float>(percent);
}

// Queues the block for the main thread. The weak pointer is tested when the block runs, not when
// it is queued, so a block that captured this is dropped if the panel has gone in between.
void VXDeviceDetailVideoView::onMain(std::function<void()> block)
{
    std::weak_ptr<int> alive = alive_;
    platform::DispatchQueue::main().async([alive, block = std::move(block)] {
        if (alive.lock()) block();
    });
}

// Works as onMain() does, with the same test made after the delay has passed.
void VXDeviceDetailVideoView::onMainAfter(std::int64_t delayMs, std::function<void()> block)
{
    std::weak_ptr<int> alive = alive_;
    platform::DispatchQueue::main().after(delayMs, [alive, block = std::move(block)] {
        if (alive.lock()) block();
    });
}

// ---- the device ----

void VXDeviceDetailVideoView::setHidDevice(const std::shared_ptr<VXUSBDevice>& device)
{
    if (!model_.hid) return;
    auto camera = std::dynamic_pointer_cast<VXKJ1Device>(device);
    // A device of another class leaves the previous camera and its session in place.
    if (camera == nullptr) {
        VX_LOG_ERROR("VXDeviceDetailVideoView: the device of type %llu speaks no camera commands",
                     static_cast<unsigned long long>(type_));
        return;
    }
    cDevice_ = std::move(camera);
    session_ = std::make_unique<devices::FamilySession<conference::Setting>>(cDevice_, devices::hidQueue());
    // The handlers belong to the session object, so a new session needs them bound again before
    // loadHIDData() or a handler uses it.
    bindSession();
}

void VXDeviceDetailVideoView::openUvcSession(std::shared_ptr<UVCController> controller)
{
    // The same controller again keeps the running session together with its handlers. The
    // comparison works because uvcControl_ holds the controller the page passed in, not the
    // panel's own one.
    if (uvcSession_ != nullptr && uvcControl_ != nullptr && controller == uvcControl_) return;
    // The page may hand the same controller to the camera-functions panel, whose session uses it
    // off the main thread too: this panel's session talks through a controller of its own.
    std::shared_ptr<UVCController> own = controller->controllerForSameDevice();
    if (own == nullptr) VX_LOG_ERROR("VXDeviceDetailVideoView: the camera's UVC interface cannot be opened again");
    // The move comes after the panel's own controller has been derived, since the parameter is
    // empty from here on.
    uvcControl_ = std::move(controller);
    // On the "hid_queue": the chip's register steps of a pass take their turn with the HID traffic.
    uvcSession_ = std::make_unique<camera::CameraSession>(std::move(own), devices::hidQueue());
}

// Opens or closes the session without starting a read; setUvcControl() is the call that also loads
// the values. A null controller drops the session, after which the write methods log an error and
// return.
void VXDeviceDetailVideoView::loadUVC(std::shared_ptr<UVCController> controller)
{
    if (controller == nullptr) {
        uvcControl_ = nullptr;
        uvcSession_.reset();
        return;
    }
    openUvcSession(std::move(controller));
}

void VXDeviceDetailVideoView::setUvcControl(std::shared_ptr<UVCController> controller)
{
    // Unlike loadUVC(), a null controller here leaves the current session as it is.
    if (controller == nullptr) return;
    openUvcSession(std::move(controller));
    // The session must be open first, because the pass registers its result handlers on it as it
    // builds its steps.
    loadUVCData();
    if (model_.pexonDefaultPowerLine) {
        if (registerSteps_ == nullptr) registerSteps_ = std::make_shared<ManagerRegisterSteps>();
        // The byte outlives this call: the queue step fills it and the main-thread step after it
        // copies it to defaultPLF_, so the member is touched on the main thread only.
        auto code = std::make_shared<std::uint8_t>(1);
        uvcSession_->read(camera::Burst{
            {camera::Step::onQueue([steps = registerSteps_, code] { *code = steps->getPexonDefaultPLF(1); }),
             camera::Step::onMain([this, code] { defaultPLF_ = *code; })}});
    }
    loadHIDData();
}

// The row counts as shown when it has been built and is not folded. The load pass and the HID lock
// reads ask this for models that read exposure settings only while the row is visible.
bool VXDeviceDetailVideoView::exposureRowShown() const
{
    return EVContentView_ != nullptr && !EVCollapsed_;
}

// Chooses the path for sliderEV() and checkEV(). A model with no exposure steps, or one marked
// hidExposure, gives false, and its exposure changes go to the HID session instead.
bool VXDeviceDetailVideoView::uvcExposure() const
{
    return model_.exposure != panels::ExposureSteps::None && !model_.hidExposure;
}

// Adds at most one step. loadUVCData() calls this before it adds any read, so that the registers
// are set by the time the camera is asked for its values.
void VXDeviceDetailVideoView::openRegisters(std::vector<camera::Step>& steps)
{
    if (device_ == nullptr) return;
    // The register steps follow the record's own type, which may differ from the panel's.
    const panels::VideoPanelModel& record = panels::videoPanelModel(device_->deviceType());
    if (record.registerStep == panels::RegisterStep::None) return;
    if (registerSteps_ == nullptr) registerSteps_ = std::make_shared<ManagerRegisterSteps>();
    // Versions compare as text, character by character ("224" < "23").
    const bool open = record.openRegistersBefore == nullptr ||
                      device_->version().compare(QString::fromLatin1(record.openRegistersBefore)) < 0;
    // A record without a version limit gets the step in each pass; otherwise only a version that
    // sorts before the limit does.
    if (!open) return;
    // Their results change nothing: the reads that follow show what the camera does.
    const panels::RegisterStep which = record.registerStep;
    // The lambda takes its own copies rather than this, because it runs on the session's queue and
    // must not reach into the panel from there.
    steps.push_back(camera::Step::onQueue([which, registers = registerSteps_, device = device_] {
        switch (which) {
            case panels::RegisterStep::W110:
                (void)registers->openW110Reg(*device);
                break;
            case panels::RegisterStep::W1102K:
                (void)registers->openW1102KReg(*device);
                break;
            case panels::RegisterStep::HHW:
                (void)registers->openReg(*device);
                break;
            case panels::RegisterStep::None:
                break;
        }
    }));
}

// True only for a record that names a first version for the register and whose own version,
// compared as text, is equal to it or sorts after it. A record without that entry reads the mode
// over UVC.
bool VXDeviceDetailVideoView::autoExposureRegisterApplies() const
{
    if (device_ == nullptr) return false;
    const panels::VideoPanelModel& record = panels::videoPanelModel(device_->deviceType());
    return record.aeRegisterFrom != nullptr &&
           device_->version().compare(QString::fromLatin1(record.aeRegisterFrom)) >= 0;
}

// A true result tells the caller to leave the UVC read of the exposure mode out of this pass. Any
// register value other than 1 gives false, and so does a panel on which the delayed step has
// already set loadAE_.
bool VXDeviceDetailVideoView::autoExposureFromRegister(std::uint8_t autoExposure)
{
    VX_LOG_INFO("Read AE reg: %d", autoExposure);
    if (autoExposure != 1 || loadAE_) return false;
    onMainAfter(kRegisterAutoExposureDelayMs, [this] {
        if (EVBtn_ == nullptr) return;
        // The switch is selected and then toggled by its handler, as the camera's own software
        // does on this path.
        EVBtn_->setSelected(true);
        checkEV();
        loadAE_ = true;
    });
    return true;
}

// Starts a full read of the camera. The steps go out in two bursts: power line, focus and
// brightness here, the rest from loadUVCDataAfterRegister(), because on some models a register
// value decides what the second one contains.
void VXDeviceDetailVideoView::loadUVCData()
{
    // A count of 1 marks the first load, which several handlers treat differently. The
    // acknowledgement of a custom-mode change sets the count to 0, so the pass that follows counts
    // as a first load again.
    ++loadDataCount_;
    const bool exposureRead = model_.exposureRead || (model_.exposureReadWhileShown && exposureRowShown());
    if (!model_.cameraFilter) {
        // Taken from the controls as they stand now, before this pass's results land.
        lastPlfIndex_ = plfPopUpButton_->itemIndex();
        customAutoWb_ = wbBtn_->selected();
        lastAutoWb_ = customAutoWb_;
    }
    // Automatic exposure is assumed for the preset until snapshot() or a HID reply on a first load
    // supplies the real state.
    if (exposureRead) customEV_ = true;
    // A handle of 0 means that no check is scheduled, so passes that follow closely share one
    // check instead of adding their own.
    if (reloadTimer_ == 0) {
        std::weak_ptr<int> alive = alive_;
        reloadTimer_ = platform::Clock::instance().schedule(kReloadCheckMs, [this, alive] {
            // Fires on the main thread; the panel may be gone by then.
            if (alive.lock()) timeoutToReload();
        });
    }
    if (uvcSession_ == nullptr) {
        // No camera yet: the pass still runs its register and main-thread steps, and every read
        // is a logged no-op.
        uvcSession_ = std::make_unique<camera::CameraSession>(nullptr, devices::hidQueue());
    }

    using camera::Control;
    std::vector<camera::Step> steps;
    openRegisters(steps);
    steps.push_back(uvcControllerWithName(
        Control::PowerLineFrequency,
        [this](std::int64_t, std::int64_t, std::int64_t current, std::int64_t defaultValue, float) {
            // The control counts from 1 and the pull-down from 0, so a camera value of 2 selects
            // item 1. A value that could not be read counts as 0 and gives index -1.
            const std::int64_t index = current - 1;
            plfPopUpButton_->setItemIndex(index);
            lastPlfIndex_ = index;
            uvcDefaultPlfIndex_ = defaultValue - 1;
        }));
    if (isShowAutoFocus_) {
        steps.push_back(uvcControllerWithName(
            Control::AutoFocus, [this](std::int64_t, std::int64_t, std::int64_t current, std::int64_t, float) {
                const bool on = current != 0;
                autoFocusBtn_->setSelected(on);
                lastAutoFocus_ = on;
                // The slider is usable only with automatic focus off, the same rule that
                // checkAutoFocus() applies.
                autoFocusSlider_->setEnabled(!on);
            }));
        steps.push_back(uvcControllerWithName(
            Control::Focus, [this](std::int64_t minimum, std::int64_t maximum, std::int64_t current,
                                   std::int64_t defaultValue, float percent) {
                // The position and percent are also kept in the last-value members, next to what
                // the slider itself shows.
                applyRange(autoFocusSlider_, minimum, maximum, current, defaultValue, percent);
                lastAutoFocusValue_ = current;
                lastAutuFocusProgress_ = percent;
            }));
    }
    steps.push_back(sliderRead(Control::Brightness, &VXDeviceDetailVideoView::brightnessSlider_,
                               &FilterValues::FS_BrightnessValue));
    if (exposureRead && autoExposureRegisterApplies()) {
        // The register decides whether this pass reads automatic exposure over UVC: the pass goes
        // on from the main thread once its value is in.
        if (registerSteps_ == nullptr) registerSteps_ = std::make_shared<ManagerRegisterSteps>();
        // The byte is shared by the two steps: the queue step writes it, then the main-thread step
        // reads it.
        auto autoExposure = std::make_shared<std::uint8_t>(0);
        steps.push_back(camera::Step::onQueue([registers = registerSteps_, device = device_, autoExposure] {
            *autoExposure = registers->readW1102KAE(*device);
        }));
        // The exposure decision touches the button and members of the panel, so it is made on the
        // main thread, and the second burst is built from its result.
        steps.push_back(camera::Step::onMain(
            [this, autoExposure] { loadUVCDataAfterRegister(true, autoExposureFromRegister(*autoExposure)); }));
        uvcSession_->read(camera::Burst{std::move(steps)});
        // The second burst is left to the step above; going on here would read the remaining
        // controls twice.
        return;
    }
    uvcSession_->read(camera::Burst{std::move(steps)});
    // With no register to wait for, the second burst follows at once, and the mode is read over
    // UVC whenever exposure is read.
    loadUVCDataAfterRegister(exposureRead, false);
}

void VXDeviceDetailVideoView::loadUVCDataAfterRegister(bool exposureRead, bool autoExposureFromRegister)
{
    // On the register path this runs later than loadUVCData(), and loadUVC() may have dropped the
    // session in the meantime.
    if (uvcSession_ == nullptr) return;
    using camera::Control;
    std::vector<camera::Step> steps;
    if (exposureRead) {
        if (!autoExposureFromRegister) {
            steps.push_back(
                uvcControllerWithName(Control::AutoExposureMode,
                                      [this](std::int64_t, std::int64_t, std::int64_t current, std::int64_t, float) {
                                          if (EVBtn_ == nullptr) return;
                                          // 1 is manual exposure; every other mode is automatic.
                                          EVBtn_->setSelected(current != 1);
                                          // Manual exposure frees the slider and any automatic
                                          // mode blocks it. A mode that could not be read arrives
                                          // as 0 and so counts as automatic.
                                          EVSlider_->setEnabled(!EVBtn_->selected());
                                      }));
        }
        // The time is read even when the register stood in for the mode, since the slider still
        // needs its position and default.
        steps.push_back(uvcControllerWithName(
            Control::ExposureTime, [this](std::int64_t, std::int64_t, std::int64_t current, std::int64_t defaultValue,
                                          float) { readExposure(current, defaultValue); }));
    }
    if (model_.hue) {
        steps.push_back(sliderRead(Control::Hue, &VXDeviceDetailVideoView::hueSlider_, &FilterValues::FS_HueValue));
    }
    steps.push_back(
        sliderRead(Control::Contrast, &VXDeviceDetailVideoView::contrastSlider_, &FilterValues::FS_ContrastValue));
    steps.push_back(
        sliderRead(Control::Sharpness, &VXDeviceDetailVideoView::sharpenSlider_, &FilterValues::FS_SharpenValue));
    steps.push_back(sliderRead(Control::Saturation, &VXDeviceDetailVideoView::saturationSlider_,
                               &FilterValues::FS_SaturationValue));
    steps.push_back(uvcControllerWithName(
        Control::AutoWhiteBalance, [this](std::int64_t, std::int64_t, std::int64_t current, std::int64_t, float) {
            const bool on = current != 0;
            systemLog(QStringLiteral("wbauto value:%1").arg(on ? 1 : 0));
            wbBtn_->setSelected(on);
            // The camera-kept filter: after the first load the switch alone follows the camera,
            // unless a custom-mode change asked for the whole row.
            if (model_.cameraFilter && !isSettingCustom_ && loadDataCount_ != 1) return;
            // The slider is free only while the switch is off. On a model with a camera-kept
            // filter this line is reached on the first load or after a custom-mode change.
            wbSlider_->setEnabled(!on);
            // The request is used up here, so later passes move the switch alone again.
            isSettingCustom_ = false;
        }));
    steps.push_back(sliderRead(Control::WhiteBalanceTemperature, &VXDeviceDetailVideoView::wbSlider_,
                               &FilterValues::FS_WhiteBalanceValue));
    // After the values read so far have been shown.
    if (filterPopUpButton_ != nullptr && !model_.cameraFilter) {
        steps.push_back(camera::Step::onMain([this] {
            // Filters count from 1 and pull-down items from 0, so Custom, filter 3, is item 2
            // here. Models with a camera-kept filter order their items differently and are handled
            // in filterReply().
            lastFilter_ = checkCurrentFilter();
            filterPopUpButton_->setItemIndex(lastFilter_ - 1);
        }));
    }
    // The snapshot stands behind the slider and switch reads because it copies what the controls
    // show. Placed earlier, it would keep the values of the previous pass.
    steps.push_back(camera::Step::onMain([this] { snapshot(); }));
    if (model_.zoomRead) {
        steps.push_back(uvcControllerWithName(Control::Zoom, [this](std::int64_t minimum, std::int64_t maximum,
                                                                    std::int64_t current, std::int64_t, float) {
            if (zoomView_ == nullptr) return;
            zoomView_->setMinVal(static_cast<std::int32_t>(minimum));
            // A cap other than 0 replaces the camera's maximum and also limits the current value:
            // with a cap of 40, a camera standing at 55 is shown as 40.
            if (model_.zoomCap != 0) {
                zoomView_->setMaxVal(model_.zoomCap);
                zoomView_->setCurVal(static_cast<std::int32_t>(std::min<std::int64_t>(current, model_.zoomCap)));
            } else {
                zoomView_->setMaxVal(static_cast<std::int32_t>(maximum));
                zoomView_->setCurVal(static_cast<std::int32_t>(current));
            }
            // This sends the shown zoom back to the camera, so a value cut down by the cap is
            // applied there too and not merely displayed.
            zoomSettingViewSlider(zoomView_, zoomView_->curVal());
        }));
    }
    uvcSession_->read(camera::Burst{std::move(steps)});
}

void VXDeviceDetailVideoView::applyRange(VXSlider* slider, std::int64_t minimum, std::int64_t maximum,
                                         std::int64_t current, std::int64_t defaultValue, float percent)
{
    // Optional rows, such as hue, may have no slider; their result is then ignored here.
    if (slider == nullptr) return;
    slider->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    slider->setValue(static_cast<int>(current));
    slider->setDefaultValue(static_cast<double>(defaultValue));
    // The percent from percentOf() is already whole, so rounding only turns the float into an
    // integer.
    if (QLabel* box = valueTextField(slider)) box->setText(QString::number(static_cast<int>(std::round(percent))));
}

void VXDeviceDetailVideoView::readExposure(std::int64_t current, std::int64_t defaultValue)
{
    // Without steps there would be no last position, and the range below would end at -1.
    if (EVSlider_ == nullptr || exposureValueList_.empty()) return;
    const int last = static_cast<int>(exposureValueList_.size()) - 1;
    // The slider runs over table positions instead of times, so uneven steps lie evenly along it.
    EVSlider_->setRange(0, last);
    const std::int32_t defaultTime =
        model_.fixedExposureDefault ? kFixedExposureDefault : static_cast<std::int32_t>(defaultValue);
    // Finds the nearest step and then its place in the table. With steps of 10, 20 and 40, a time
    // of 18 becomes 20 and so position 1.
    auto positionOf = [this](std::int32_t time) {
        const std::int32_t step = nearestValueBinarySearch(time, exposureValueList_).value_or(0);
        const auto found = std::find(exposureValueList_.begin(), exposureValueList_.end(), step);
        return static_cast<int>(found - exposureValueList_.begin());
    };
    const int position = positionOf(static_cast<std::int32_t>(current));
    EVSlider_->setValue(position);
    // The default passes through the same lookup, since the slider's default has to be a position
    // too. checkEV() returns to it on the HID path.
    EVSlider_->setDefaultValue(positionOf(defaultTime));
    // Integer division cuts the fraction: position 1 of a last position of 3 shows 33.
    if (QLabel* box = valueTextField(EVSlider_)) box->setText(QString::number(position * 100 / last));
}

// Copies the state of the controls into two stores that serve different purposes: lastData_ and
// its switches record this pass, while customData_ is the user's preset. The model decides which
// of them are filled, and both may be.
void VXDeviceDetailVideoView::snapshot()
{
    auto valueOf = [](const VXSlider* slider, std::int32_t otherwise) {
        return slider != nullptr ? static_cast<std::int32_t>(slider->value()) : otherwise;
    };
    // A slider the panel lacks is recorded as 0 here, whereas the preset below keeps its earlier
    // value.
    if (model_.confirmedSnapshot) {
        lastData_.FS_BrightnessValue = valueOf(brightnessSlider_, 0);
        lastData_.FS_ContrastValue = valueOf(contrastSlider_, 0);
        lastData_.FS_SharpenValue = valueOf(sharpenSlider_, 0);
        lastData_.FS_SaturationValue = valueOf(saturationSlider_, 0);
        lastData_.FS_WhiteBalanceValue = valueOf(wbSlider_, 0);
        lastData_.FS_ExposureValue = valueOf(EVSlider_, 0);
        if (model_.snapshotHue) lastData_.FS_HueValue = valueOf(hueSlider_, 0);
        lastAutoEv_ = EVBtn_ != nullptr && EVBtn_->selected();
        lastAutoWb_ = wbBtn_->selected();
    }
    // Some models fill the preset in each pass, others only on the first load, so that their later
    // passes do not overwrite what the user set under Custom.
    if (model_.customCapture || (model_.customCaptureFirstLoad && loadDataCount_ == 1)) {
        customData_.FS_BrightnessValue = valueOf(brightnessSlider_, customData_.FS_BrightnessValue);
        customData_.FS_ContrastValue = valueOf(contrastSlider_, customData_.FS_ContrastValue);
        customData_.FS_SharpenValue = valueOf(sharpenSlider_, customData_.FS_SharpenValue);
        customData_.FS_SaturationValue = valueOf(saturationSlider_, customData_.FS_SaturationValue);
        customData_.FS_WhiteBalanceValue = valueOf(wbSlider_, customData_.FS_WhiteBalanceValue);
        customData_.FS_HueValue = valueOf(hueSlider_, customData_.FS_HueValue);
        customAutoWb_ = wbBtn_->selected();
        // A panel without an exposure switch stores false, that is, manual exposure.
        customEV_ = EVBtn_ != nullptr && EVBtn_->selected();
    }
}

// ---- UVC reads and writes ----

camera::Step VXDeviceDetailVideoView::sliderRead(camera::Control control, VXSlider* VXDeviceDetailVideoView::*slider,
                                                 std::int32_t FilterValues::*defaultField)
{
    // The slider and the default field come as member pointers, so one handler serves all the
    // plain rows. The slider is looked up when the result arrives, not when the step is built.
    return uvcControllerWithName(
        control, [this, slider, defaultField](std::int64_t minimum, std::int64_t maximum, std::int64_t current,
                                              std::int64_t defaultValue, float percent) {
            applyRange(this->*slider, minimum, maximum, current, defaultValue, percent);
            // These defaults are collected for filterReply(), which starts the Custom preset from
            // them when the camera reports another filter on the first load.
            defaultData_.*defaultField = static_cast<std::int32_t>(defaultValue);
        });
}

// Does two things: it registers the result handler on the session and returns the read step.
// Nothing is read until the caller passes that step to read(), and the handler must be in place by
// then.
camera::Step VXDeviceDetailVideoView::uvcControllerWithName(camera::Control control, ControllerValues values)
{
    // The handler of a control is the same in every pass; a later pass sets it again.
    if (uvcSession_ != nullptr) {
        uvcSession_->on(control, [control, values = std::move(values)](const camera::ControlValue& value) {
            // A missing number, and a current value that could not be read, count as 0.
            const std::int64_t current = value.currentRead ? value.current : 0;
            const std::int64_t minimum = value.minimum.value_or(0);
            const std::int64_t maximum = value.maximum.value_or(0);
            // The percent comes from the substituted values, so a control with both limits missing
            // has equal limits and shows 0.
            const float percent = percentOf(current, minimum, maximum);
            // The log keeps what the substitution hides: a missing number prints as blank and a
            // real 0 as 0.
            auto text = [](const std::optional<std::int64_t>& number) {
                return number ? QString::number(*number) : QString();
            };
            VX_LOG_DEBUG("%s, min:%s, max:%s, def:%s, cur:%s", camera::controlName(control),
                         qUtf8Printable(text(value.minimum)), qUtf8Printable(text(value.maximum)),
                         qUtf8Printable(text(value.defaultValue)),
                         qUtf8Printable(value.currentRead ? value.text : QString()));
            // An empty handler is allowed; the result is then logged and otherwise ignored.
            if (values) values(minimum, maximum, current, value.defaultValue.value_or(0), percent);
        });
    }
    // The step asks for the limits and default along with the current value, which the handlers
    // need to set up a slider.
    return camera::Step::readRange(control);
}

// Writes a number given as text, the form the sliders and on/off switches use. Without a session,
// or with text that is not a whole number, it logs an error and sends nothing.
void VXDeviceDetailVideoView::setUvcControllerWithName(camera::Control control, const QString& value)
{
    if (uvcSession_ == nullptr) {
        VX_LOG_ERROR("%s - not found control", "VXDeviceDetailVideoView");
        return;
    }
    bool number = false;
    // Surrounding spaces are accepted, but empty text and fractions are not: " 12 " gives 12,
    // while "12.5" is refused.
    const qlonglong parsed = value.trimmed().toLongLong(&number);
    if (!number) {
        // A refused text leaves the row as the user set it; the next read shows the camera's value.
        VX_LOG_ERROR("VXDeviceDetailVideoView: %s is no value for %s", qUtf8Printable(value),
                     camera::controlName(control));
        return;
    }
    VX_LOG_DEBUG("%s, cur:%s", camera::controlName(control), qUtf8Printable(value));
    // A refused write shows at the next read.
    uvcSession_->set(control, parsed);
}

// The form for controls whose setting is a small code, the power line and exposure modes. The
// number needs no parsing, and it goes through writeFirstByte() instead of set().
void VXDeviceDetailVideoView::setUvcControllerWithName(camera::Control control, std::uint8_t num)
{
    if (uvcSession_ == nullptr) {
        VX_LOG_ERROR("%s - not found control", "VXDeviceDetailVideoView");
        return;
    }
    VX_LOG_DEBUG("%s, cur:%d", camera::controlName(control), num);
    uvcSession_->writeFirstByte(control, num);
}

// Serves as the zoom view's handler and is also called by the load pass to send the value it has
// just shown. The view itself is not used, only the value.
void VXDeviceDetailVideoView::zoomSettingViewSlider(VXZoomSettingView*, std::int32_t value)
{
    const QString text = QString::number(value);
    systemLog(QStringLiteral("zoomValue:%1").arg(text));
    setUvcControllerWithName(camera::Control::Zoom, text);
}

// ---- HID ----

void VXDeviceDetailVideoView::loadHIDData()
{
    // Models without a HID session pass through here too, because setUvcControl() makes this call
    // for all of them.
    if (session_ == nullptr) return;
    using Burst = devices::Burst<conference::Setting>;
    using Step = devices::Step<conference::Setting>;
    const std::int64_t pause = devices::kSlowReadBurstPauseMs;
    // The reply to the filter read in this burst starts another UVC pass through filterReply(), so
    // on these models one HID load can lead to a second read of the sliders.
    if (model_.hidExposureMode) {
        session_->read(Burst::paced(pause, {{conference::ExposureMode},
                                            {conference::Exposure},
                                            {conference::VideoFilter},
                                            {conference::DefaultPowerLine}}));
    }
    // Models that show the locks only with the exposure row skip this read while the row is absent
    // or folded.
    if (model_.hidLocks || (model_.hidLocksWhileShown && exposureRowShown())) {
        session_->read(Burst::paced(pause, {{conference::WhiteBalanceLock}, {conference::ExposureLock}}));
    }
    // The serial number is read for any model with a session. The trailing pause keeps whatever is
    // queued next at a distance.
    session_->read(Burst{{Step{conference::SerialNumber}, Step::pause(pause)}});
    if (model_.focusLock) {
        // The pause comes first here, so together with the one that ends the serial burst two
        // pauses separate these reads.
        session_->read(Burst{{Step::pause(pause), Step{conference::FocusLock}}});
    }
}

// Connects the replies and acknowledgements of the session to the panel. Settings are mostly not
// trusted after a write: the acknowledgement leads to a read, and the reply to that read is what
// the controls show.
void VXDeviceDetailVideoView::bindSession()
{
    using devices::Acknowledgement;
    using devices::DeviceValue;
    auto& session = *session_;
    session.onReport([](const QByteArray& report) {
        systemLog(QStringLiteral("wSeriesDevice data== %1").arg(QString::fromLatin1(report.toHex(' '))));
    });
    // A reply that does not hold the expected type gives no value and changes nothing; the
    // exposure, power line and filter handlers follow the same rule.
    session.on(conference::ExposureMode, [this](const DeviceValue& value) {
        if (auto automatic = devices::valueAs<bool>(value)) exposureModeReply(*automatic);
    });
    session.on(conference::Exposure, [this](const DeviceValue& value) {
        if (auto ranged = devices::valueAs<devices::RangedValue>(value)) exposureReply(*ranged);
    });
    session.on(conference::DefaultPowerLine, [this](const DeviceValue& value) {
        if (auto code = devices::valueAs<std::int64_t>(value)) defaultPLF_ = static_cast<std::int32_t>(*code);
    });
    if (model_.cameraFilter) {
        session.on(conference::VideoFilter, [this](const DeviceValue& value) {
            if (auto code = devices::valueAs<std::int64_t>(value)) filterReply(*code);
        });
        // An accepted filter reloads the HID values, and the filter reply among them goes on to
        // the sliders. A refused one reads only the filter, which returns the pull-down to what
        // the camera really uses.
        session.onAcknowledgement(conference::VideoFilter, [this](const Acknowledgement& answer) {
            if (answer.accepted()) {
                loadHIDData();
            } else {
                session_->read(devices::Burst<conference::Setting>{{{conference::VideoFilter}}});
            }
        });
        session.onAcknowledgement(conference::CustomMode, [this](const Acknowledgement& answer) {
            if (!answer.accepted()) return;
            // Both members must be set before loadUVCData(): the count becomes 1 there, so the
            // pass is treated as a first load, and the flag lets the white balance result set its
            // slider as well as the switch.
            isSettingCustom_ = true;
            loadDataCount_ = 0;
            loadHIDData();
            loadUVCData();
        });
    }
    session.on(conference::WhiteBalanceLock, [this](const DeviceValue& value) {
        // A reply without a readable value shows the lock as off, unlike the exposure replies,
        // which would be ignored.
        if (wbLockBtn_ != nullptr) wbLockBtn_->setSelected(devices::valueAs<bool>(value).value_or(false));
    });
    // The answer is not examined: accepted or refused, the lock is read again, so the button
    // sliderLocked() changed in advance ends up with the camera's state.
    session.onAcknowledgement(conference::WhiteBalanceLock, [this](const Acknowledgement&) {
        session_->read(devices::Burst<conference::Setting>{{{conference::WhiteBalanceLock}}});
    });
    session.on(conference::ExposureLock, [this](const DeviceValue& value) {
        if (EVLockBtn_ != nullptr) EVLockBtn_->setSelected(devices::valueAs<bool>(value).value_or(false));
    });
    // Same rule as for the white balance lock. The re-sends from sliderEV() and checkEV() are
    // acknowledged here as well.
    session.onAcknowledgement(conference::ExposureLock, [this](const Acknowledgement&) {
        session_->read(devices::Burst<conference::Setting>{{{conference::ExposureLock}}});
    });
    session.on(conference::FocusLock, [this](const DeviceValue& value) {
        // The focus lock is kept on: a camera that reports it off is switched back on.
        if (!devices::valueAs<bool>(value).value_or(false)) session_->set(conference::FocusLock, 1);
    });
    session.on(conference::SerialNumber, [this](const DeviceValue& value) {
        // A missing serial number is passed on as empty text, so a waiting getHidSN() callback
        // still gets its answer.
        serialNumberReply(devices::valueAs<QString>(value).value_or(QString()));
    });
    session.on(conference::Version, [this](const DeviceValue& value) {
        if (auto version = devices::valueAs<devices::FirmwareVersion>(value)) versionReply(*version);
    });
}

void VXDeviceDetailVideoView::exposureModeReply(bool automatic)
{
    if (EVBtn_ == nullptr) return;
    EVBtn_->setSelected(automatic);
    // Later replies move the switch alone. Taking them into the preset would overwrite what the
    // user chose under Custom.
    if (loadDataCount_ == 1) {
        customEV_ = automatic;
        EVSlider_->setEnabled(!automatic);
    }
}

// The HID counterpart of readExposure(). The slider again runs over table positions; the limits
// the camera reports are only logged, and its default is used as it comes.
void VXDeviceDetailVideoView::exposureReply(const devices::RangedValue& value)
{
    // A model without exposure steps has no slider range to show this in.
    if (EVSlider_ == nullptr || exposureValueList_.empty()) return;
    const int last = static_cast<int>(exposureValueList_.size()) - 1;
    EVSlider_->setRange(0, last);
    // Looked up by exact match; a time the table lacks shows its nearest step.
    auto positionOf = [this](std::int64_t time) {
        // The comparison is made on the full 64-bit time; it is narrowed only for the nearest-step
        // search below.
        const auto exact = std::find(exposureValueList_.begin(), exposureValueList_.end(), time);
        if (exact != exposureValueList_.end()) return static_cast<int>(exact - exposureValueList_.begin());
        const std::int32_t step =
            nearestValueBinarySearch(static_cast<std::int32_t>(time), exposureValueList_).value_or(0);
        return static_cast<int>(std::find(exposureValueList_.begin(), exposureValueList_.end(), step) -
                                exposureValueList_.begin());
    };
    EVSlider_->setValue(positionOf(value.value));
    EVSlider_->setDefaultValue(positionOf(value.defaultValue));
    // Only the first load seeds the preset, with the position and not the time, as sliderEV()
    // does.
    if (loadDataCount_ == 1) customData_.FS_ExposureValue = EVSlider_->value();
    // Integer division again: position 5 with a last position of 12 gives 41.
    const int progress = EVSlider_->value() * 100 / EVSlider_->maximum();
    systemLog(QStringLiteral("exposure max:%1 min:%2 def:%3 cur:%4 progress:%5")
                  .arg(value.maximum)
                  .arg(value.minimum)
                  .arg(value.defaultValue)
                  .arg(value.value)
                  .arg(progress));
    if (QLabel* box = valueTextField(EVSlider_)) box->setText(QString::number(progress));
}

// Applies the filter the camera reports: it selects the pull-down item, updates filter_, prepares
// the preset on a first load and then reads the sliders again, since their values belong to the
// new filter.
void VXDeviceDetailVideoView::filterReply(std::int64_t code)
{
    if (filterPopUpButton_ == nullptr) return;
    // Each row ties the camera's code to the pull-down item and the panel's own filter number.
    // Code 8, for example, selects item 2 and makes filter_ 5.
    struct CodeRow {
        std::int64_t code;
        qint64 item;
        std::int64_t filter;
    };
    static constexpr CodeRow kCodes[] = {{1, 0, 3}, {7, 1, 4}, {8, 2, 5}, {9, 3, 6}, {4, 4, 7}, {16, 5, 8}};
    // A code that is not in the table leaves the pull-down and filter_ as they were, and the steps
    // after the loop still run.
    for (const CodeRow& row : kCodes) {
        if (row.code != code) continue;
        filterPopUpButton_->setItemIndex(row.item);
        // This call runs while filter_ still holds the previous filter; the assignment comes after
        // it.
        if (row.filter == 3) setCustomFilterValue();
        filter_ = row.filter;
        break;
    }
    // With another filter active on the first load, the sliders do not show the user's own values,
    // so the preset starts from the defaults the slider reads have brought in so far, with both
    // automatic modes on.
    if (filter_ != 3 && loadDataCount_ == 1) {
        customData_ = defaultData_;
        customAutoWb_ = true;
        customEV_ = true;
    }
    // Item 0 is Custom in this table, the only filter under which the sliders may be moved.
    setAllSliderEnabled(filterPopUpButton_->itemIndex() == 0);
    // This must come last: it raises loadDataCount_, and the first-load test above would then
    // fail.
    loadUVCData();
}

// Logs any serial number, asked for or not, and hands it to a waiting callback. The read in
// loadHIDData() ends here too, so its reply can also answer a getHidSN() request.
void VXDeviceDetailVideoView::serialNumberReply(const QString& text)
{
    onMain([text] { VX_LOG_INFO("Write Get SN: %s", qUtf8Printable(VXLogger::outsideText(text))); });
    if (!getHidSNBlock_) return;
    // The member is emptied before the callback is queued, so each request is answered once and
    // the callback can ask again without its new request being wiped.
    TextCallback callback = std::move(getHidSNBlock_);
    getHidSNBlock_ = nullptr;
    onMain([callback = std::move(callback), text] { callback(text); });
}

// Answers a waiting getHidVersion() call and does nothing when nobody has asked. The callback is
// taken out and cleared first, as with the serial number.
void VXDeviceDetailVideoView::versionReply(const devices::FirmwareVersion& version)
{
    if (!getHidVersionBlock_) return;
    TextCallback callback = std::move(getHidVersionBlock_);
    getHidVersionBlock_ = nullptr;
    // Only the first part of the version is passed on; any further parts are left out.
    const QString text = version.part(0);
    onMain([callback = std::move(callback), text] { callback(text); });
}

// The answer comes in one of two ways: without a session the callback is called with empty text
// before this returns, otherwise later on the main thread. A caller must be ready for both.
void VXDeviceDetailVideoView::getHidVersion(TextCallback callback)
{
    if (session_ == nullptr) {
        if (callback) callback(QString());
        return;
    }
    // There is room for one waiting callback, so a second request before the reply replaces the
    // first. It is stored before the read starts, ready for the reply.
    getHidVersionBlock_ = std::move(callback);
    session_->read(devices::Burst<conference::Setting>{{{conference::Version}}});
}

// Follows the same pattern as getHidVersion(): an immediate empty answer without a session, one
// waiting callback otherwise, answered by serialNumberReply().
void VXDeviceDetailVideoView::getHidSN(TextCallback callback)
{
    if (session_ == nullptr) {
        if (callback) callback(QString());
        return;
    }
    getHidSNBlock_ = std::move(callback);
    session_->read(devices::Burst<conference::Setting>{{{conference::SerialNumber}}});
}
