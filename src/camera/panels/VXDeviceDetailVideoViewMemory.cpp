// The image panel's setting memory: the filter presets and the user's Custom preset, naming the
// preset the camera's values match, Reset, Save (the confirmed state) and Cancel (back to it, also
// when the application quits), and the one reload when a read came back empty.
#include "camera/panels/VXDeviceDetailVideoView.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/uvc/UVCController.h"
#include "devices/core/HidQueue.h"
#include "devices/core/ProductTable.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/core/services/PexonRegisterAccess.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>

#include <cmath>
#include <cstdio>

namespace {

// Filter numbers are the pull-down's item index plus one, so items 0, 1 and 2 are filters 1, 2 and
// 3 (Custom), while 0 stands for no item selected (index -1).
constexpr std::int64_t kStandardFilter = 0;
constexpr std::int64_t kCustomFilter = 3;

// The camera's own filter codes, by item of the style camera's pull-down.
constexpr std::int64_t kStyleCodes[] = {1, 7, 8, 9, 4, 16};

// Picks the preset table of the product and reads one row from it. Rows 0 to 2 are the fixed looks
// and row 3 holds Custom's starting values; P::Default falls through to the shared table at the
// end.
VXFilterPreset presetRow(devices::FilterPresets table, std::int64_t row)
{
    using P = devices::FilterPresets;
    switch (table) {
        case P::W330:
            return VXWSeriesDevice::getFilterW330Data(row);
        case P::W350:
            return VXWSeriesDevice::getFilterW350Data(row);
        case P::W350Pro:
            return VXWSeriesDevice::getFilterW350ProData(row);
        case P::W310:
            return VXWSeriesDevice::getFilterW310Data(row);
        case P::W310Uvc:
            return VXWSeriesDevice::getFilterW310_UVCData(row);
        case P::W310SH:
            return VXWSeriesDevice::getFilterW310SHData(row);
        case P::W310CSH:
            return VXWSeriesDevice::getFilterW310CSHData(row);
        case P::W315SH:
            return VXWSeriesDevice::getFilterW315SHData(row);
        case P::W325:
            return VXWSeriesDevice::getFilterW325Data(row);
        case P::W325SH:
            return VXWSeriesDevice::getFilterW325SHData(row);
        case P::QuasraSN:
            return VXWSeriesDevice::getFilterQuasraSNData(row);
        case P::Y410:
            return VXWSeriesDevice::getFilterY410Data(row);
        case P::W3202K:
            return VXWSeriesDevice::getFilterW3202KData(row);
        case P::W172:
            return VXWSeriesDevice::getFilterW172Data(row);
        case P::Y410FIC7606:
            return VXWSeriesDevice::getFilterY410FIC7606Data(row);
        case P::W3202KFIC7606:
            return VXWSeriesDevice::getFilterW3202KFIC7606Data(row);
        case P::W3202KRK:
            return VXWSeriesDevice::getFilterW3202KRKData(row);
        case P::Y410TOF:
            return VXWSeriesDevice::getFilterY410TOFData(row);
        case P::W110:
            return VXWSeriesDevice::getFilterW110Data(row);
        case P::W1102K:
            return VXWSeriesDevice::getFilterW110_2KData(row);
        case P::W1104K:
            return VXWSeriesDevice::getFilterW110_4KData(row);
        case P::Default:
            break;
    }
    return VXWSeriesDevice::getFilterData(row);
}

void enable(QWidget* widget, bool enabled)
{
    if (widget != nullptr) widget->setEnabled(enabled);
}

void moveTo(VXSlider* slider, int value)
{
    if (slider != nullptr) slider->setValue(value);
}

// An absent slider reads as 0, which checkCurrentFilter relies on when it compares a camera that
// has no sharpness control.
int valueOf(const VXSlider* slider)
{
    return slider != nullptr ? slider->value() : 0;
}

} // namespace

// Looks up the table through the product row of type_. The result is filled by position, so this
// order must stay in step with the fields of FilterValues.
VXDeviceDetailVideoView::FilterValues VXDeviceDetailVideoView::getFilterData(std::int64_t filter) const
{
    const VXFilterPreset row = presetRow(devices::productRow(type_).filterPresets, filter);
    return {row.brightness, row.contrast, row.sharpness, row.saturation, row.whiteBalance, row.extraValue, row.hue};
}

bool VXDeviceDetailVideoView::exposureLockShown() const
{
    // isHidden() reflects the widget's own hidden state, so the lock still counts as shown while a
    // parent is off screen; isVisible() would answer differently then.
    return EVLockBtn_ != nullptr && !EVLockBtn_->isHidden();
}

// ---- presets ----

void VXDeviceDetailVideoView::handleFilterSelected()
{
    if (filterPopUpButton_ == nullptr) return;
    if (model_.cameraFilter) {
        // The camera keeps the style; its reply names it.
        const qint64 item = filterPopUpButton_->itemIndex();
        // Item 2 sends code 8; an index outside the table, such as -1 for no selection, sends 0.
        const std::int64_t code = item >= 0 && item < static_cast<qint64>(std::size(kStyleCodes))
                                      ? kStyleCodes[static_cast<std::size_t>(item)]
                                      : 0;
        if (session_ != nullptr) session_->set(conference::VideoFilter, code);
        return;
    }
    filter_ = filterPopUpButton_->itemIndex() + 1;
    const bool custom = filter_ == kCustomFilter;
    FilterValues values = getFilterData(filter_);
    // Custom's values are taken in rising priority: table row 3, then the camera's defaults if the
    // model asks for them, then the stored customData_. A brightness of -1 marks customData_ as
    // not filled in yet.
    if (custom && model_.customFromDefaults) values = defaultData_;
    if (custom && customData_.FS_BrightnessValue != -1) values = customData_;
    enable(wbBtn_, custom);
    if (model_.presetExposure || (model_.presetExposureWhileShown && exposureRowShown())) {
        // A look always runs with automatic exposure; Custom with its own.
        if (custom ? EVBtn_->selected() != customEV_ : !EVBtn_->selected()) checkEV();
        enable(EVBtn_, custom);
        // The exposure slider is usable only while automatic exposure is off, whichever filter is
        // chosen.
        enable(EVSlider_, !EVBtn_->selected());
    }
    if (model_.presetLocks || (model_.presetLocksWhileShown && exposureLockShown())) {
        for (QWidget* lock : std::initializer_list<QWidget*>{EVLockBtn_, EVLockTipBtn_, wbLockBtn_, wbLockTipBtn_}) {
            enable(lock, custom);
        }
    }
    // A nonzero setting holds the one product id that is exempt from this write; 0 turns the step
    // off for the model.
    if (model_.autoWbOffUnlessProduct != 0 && uvcControl_ != nullptr &&
        uvcControl_->productId() != model_.autoWbOffUnlessProduct) {
        setUvcControllerWithName(camera::Control::AutoWhiteBalance, QStringLiteral("0"));
    }
    // Pairs each slider with the handler that follows its move, so the value, the enabled state
    // and the handler call cannot get out of step between controls.
    struct Row {
        VXSlider* slider;
        void (VXDeviceDetailVideoView::*handler)(bool);
        int value;
    };
    const Row rows[] = {
        {brightnessSlider_, &VXDeviceDetailVideoView::sliderBrightness, values.FS_BrightnessValue},
        {contrastSlider_, &VXDeviceDetailVideoView::sliderContrast, values.FS_ContrastValue},
        {sharpenSlider_, &VXDeviceDetailVideoView::sliderSharpen, values.FS_SharpenValue},
        {saturationSlider_, &VXDeviceDetailVideoView::sliderSaturation, values.FS_SaturationValue},
    };
    // The handler receives a flag and not the value, so the slider has to be moved first. Only
    // Custom leaves the sliders open to the user.
    for (const Row& row : rows) {
        if (row.slider == nullptr) continue;
        row.slider->setValue(row.value);
        row.slider->setEnabled(custom);
        (this->*row.handler)(false);
    }
    // White balance has no row above because a look needs it automatic, while Custom restores
    // customAutoWb_. checkWB flips the button, hence the comparison before the call.
    if (custom ? wbBtn_->selected() != customAutoWb_ : !wbBtn_->selected()) checkWB();
    if (model_.snapshotHue && hueSlider_ != nullptr) {
        hueSlider_->setValue(values.FS_HueValue);
        hueSlider_->setEnabled(custom);
        sliderHue();
    }
}

// Brings the stored Custom values back to the sliders and runs their handlers, on models where the
// camera itself keeps the style. It does nothing until loadDataCount_ has passed 1, and Reset's
// exposure cycle sets that count back to 0.
void VXDeviceDetailVideoView::setCustomFilterValue()
{
    if (!model_.cameraFilter || loadDataCount_ <= 1) return;
    const std::pair<VXSlider*, int> values[] = {
        {brightnessSlider_, customData_.FS_BrightnessValue},
        {contrastSlider_, customData_.FS_ContrastValue},
        {saturationSlider_, customData_.FS_SaturationValue},
        {sharpenSlider_, customData_.FS_SharpenValue},
        {hueSlider_, customData_.FS_HueValue},
    };
    for (const auto& [slider, value] : values) moveTo(slider, value);
    sliderBrightness();
    sliderContrast();
    sliderSaturation();
    sliderSharpen();
    sliderHue();
    if (EVBtn_ != nullptr) {
        // The button is put on the opposite of the wanted state and checkEV flips it: for
        // customEV_ true it is set to false, then ends up true.
        if (EVBtn_->selected() != customEV_) {
            EVBtn_->setSelected(!customEV_);
            checkEV();
        }
        // A stored exposure matters only in manual mode, and it is skipped when the slider already
        // stands there.
        if (!customEV_ && customData_.FS_ExposureValue != EVSlider_->value()) {
            EVSlider_->setValue(customData_.FS_ExposureValue);
            sliderEV();
        }
    }
    if (wbBtn_->selected() != customAutoWb_) {
        wbBtn_->setSelected(!customAutoWb_);
        checkWB();
    }
    if (!customAutoWb_ && customData_.FS_WhiteBalanceValue != wbSlider_->value()) {
        wbSlider_->setValue(customData_.FS_WhiteBalanceValue);
        sliderWB();
    }
}

// Enables or disables the image controls together. In Custom the white balance and exposure
// sliders do not follow the argument: each is usable exactly when its automatic button is off.
void VXDeviceDetailVideoView::setAllSliderEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{brightnessSlider_, contrastSlider_, sharpenSlider_,
                                                            saturationSlider_, hueSlider_, wbBtn_, EVBtn_}) {
        enable(control, enabled);
    }
    if (filter_ != kCustomFilter) {
        enable(wbSlider_, enabled);
        enable(EVSlider_, enabled);
    } else {
        enable(wbSlider_, !wbBtn_->selected());
        if (EVSlider_ != nullptr) EVSlider_->setEnabled(!EVBtn_->selected());
    }
}

// Names the filter that the sliders' present values match and, on the matching path, records it in
// filter_ and lastFilter_ and locks or opens the controls to suit. The sliders must already hold
// the camera's values. The early returns for cameraFilter and for models without presetMatch leave
// the stored state as it was.
std::int64_t VXDeviceDetailVideoView::checkCurrentFilter()
{
    if (model_.cameraFilter) return kStandardFilter;
    auto enableImage = [this](bool enabled) {
        for (QWidget* control : std::initializer_list<QWidget*>{brightnessSlider_, contrastSlider_, sharpenSlider_,
                                                                saturationSlider_, wbBtn_}) {
            enable(control, enabled);
        }
    };
    if (model_.userExposureIsCustom && EVBtn_ != nullptr && !EVBtn_->selected()) {
        // Manual exposure is the user's own setting.
        filter_ = kCustomFilter;
        enable(EVSlider_, true);
        enable(EVBtn_, true);
        enableImage(true);
        if (model_.snapshotHue) enable(hueSlider_, true);
        return kCustomFilter;
    }
    // Without preset matching the answer is Custom, but neither filter_ nor the stored Custom
    // values are touched.
    if (!model_.presetMatch) return kCustomFilter;

    FilterValues rows[3] = {getFilterData(0), getFilterData(1), getFilterData(2)};
    // A missing sharpness slider reads as 0, so the rows must carry 0 as well or no look could
    // ever match.
    if (model_.noSharpness) {
        for (FilterValues& row : rows) row.FS_SharpenValue = 0;
    }
    customData_ = getFilterData(3);
    // The camera's own defaults take the place of table row 0 and also become Custom's starting
    // values. This comes after the sharpness step, so the defaults are compared as they are.
    if (model_.standardFromDefaults) {
        rows[0] = defaultData_;
        customData_ = defaultData_;
    }
    lastData_ = customData_;
    std::int64_t result = kCustomFilter;
    for (std::int64_t index = 0; index < 3; ++index) {
        const FilterValues& row = rows[index];
        // A look matches only if all four values are equal and white balance is automatic. The
        // first match ends the search, so if rows 0 and 1 were identical the result would be 0.
        const bool match = valueOf(brightnessSlider_) == row.FS_BrightnessValue &&
                           valueOf(contrastSlider_) == row.FS_ContrastValue &&
                           valueOf(sharpenSlider_) == row.FS_SharpenValue &&
                           valueOf(saturationSlider_) == row.FS_SaturationValue && wbBtn_->selected();
        if (!match) continue;
        // Hue is checked after the row is chosen: a different hue makes the result Custom at once,
        // and the remaining rows are not tried.
        result = model_.snapshotHue && valueOf(hueSlider_) != row.FS_HueValue ? kCustomFilter : index;
        break;
    }
    auto storeCurrentAsCustom = [this] {
        customData_.FS_BrightnessValue = valueOf(brightnessSlider_);
        customData_.FS_ContrastValue = valueOf(contrastSlider_);
        customData_.FS_SharpenValue = valueOf(sharpenSlider_);
        customData_.FS_WhiteBalanceValue = valueOf(wbSlider_);
        customData_.FS_SaturationValue = valueOf(saturationSlider_);
        customAutoWb_ = wbBtn_->selected();
        lastData_ = customData_;
        lastAutoWb_ = customAutoWb_;
        if (model_.snapshotHue) customData_.FS_HueValue = valueOf(hueSlider_);
    };
    if (result == kCustomFilter) {
        // Values that fit no look are the user's own, so they are kept as Custom and as the state
        // Cancel goes back to.
        storeCurrentAsCustom();
    } else if (result == kStandardFilter && !model_.standardAllowed) {
        storeCurrentAsCustom();
        result = kCustomFilter;
    }
    filter_ = result;
    // What was just read counts as the confirmed state, so Cancel without any Save returns to it.
    lastFilter_ = result;
    const bool custom = result == kCustomFilter;
    enableImage(custom);
    if (model_.matchExposure) {
        enable(EVBtn_, custom);
        enableImage(custom);
        if (EVSlider_ != nullptr) EVSlider_->setEnabled(!EVBtn_->selected());
        if (model_.snapshotHue) enable(hueSlider_, custom);
    }
    if (model_.matchLocks) {
        for (QWidget* lock : std::initializer_list<QWidget*>{EVLockBtn_, EVLockTipBtn_, wbLockBtn_, wbLockTipBtn_}) {
            enable(lock, custom);
        }
    }
    return result;
}

// ---- Reset ----

void VXDeviceDetailVideoView::reset()
{
    if (uvcControl_ == nullptr) {
        VX_LOG_ERROR("UVC reset error, UVC control not found");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    auto answer = [this, alive](qint64 index) {
        // An answer after the panel is gone changes nothing.
        if (index == 0 || !alive.lock()) return;
        runReset();
    };
    // When resetQuestion_ is set it puts the question in place of the alert. The return is needed
    // because answer has been moved away by then.
    if (resetQuestion_) {
        resetQuestion_(model_.orientationAlert, std::move(answer));
        return;
    }
    VXAlert::alertWithType(0, model_.orientationAlert ? 2 : 0, VXLocalized("Notice"),
                           VXLocalized(model_.orientationAlert ? "HVBResetPopUpTip" : "RestoreFactorySettingsTips"),
                           {VXLocalized("Cancel"), VXLocalized("Continue")}, std::move(answer))
        ->closesWith(this);
}

// Moves the panel's controls to their defaults, runs their handlers, and then either reads the
// camera again or resets the remaining controls through the session. The order matters: automatic
// modes are switched off while manual defaults are written and come back on afterwards.
void VXDeviceDetailVideoView::runReset()
{
    if (isShowAutoFocus_) {
        // checkAutoFocus flips the button, so starting from off leaves autofocus on.
        autoFocusBtn_->setSelected(false);
        checkAutoFocus();
    }
    if (model_.resetLocks || (model_.resetLocksWhileShown && exposureLockShown())) {
        for (VXButton* lock : {wbLockBtn_, EVLockBtn_}) {
            if (lock == nullptr) continue;
            lock->setSelected(true);
            sliderLocked(lock);
        }
    }
    // The defaults come from one of three places: row 0 of the preset table, the defaults kept in
    // defaultData_, or the default value each slider carries.
    if (model_.resetSliders != panels::ResetSliders::SliderDefaults) {
        const FilterValues values =
            model_.resetSliders == panels::ResetSliders::TableRow ? getFilterData(0) : defaultData_;
        moveTo(brightnessSlider_, values.FS_BrightnessValue);
        moveTo(contrastSlider_, values.FS_ContrastValue);
        moveTo(sharpenSlider_, values.FS_SharpenValue);
        moveTo(saturationSlider_, values.FS_SaturationValue);
        moveTo(wbSlider_, values.FS_WhiteBalanceValue);
    } else {
        for (VXSlider* slider : {brightnessSlider_, contrastSlider_, sharpenSlider_, saturationSlider_}) {
            if (slider == nullptr) continue;
            VX_LOG_DEBUG("%d :%lf", static_cast<int>(slider->value()), static_cast<double>(slider->defaultValue()));
            slider->setValue(static_cast<int>(slider->defaultValue()));
        }
        // Starting from selected, checkWB turns automatic white balance off before the slider gets
        // its default. The filter step further down turns it on again.
        wbBtn_->setSelected(true);
        checkWB();
        wbSlider_->setValue(static_cast<int>(wbSlider_->defaultValue()));
        if (model_.resetExposureCycle && EVBtn_ != nullptr) {
            loadDataCount_ = 0;
            // Two flips: from selected to manual so that the default exposure can go out, then
            // from unselected back to automatic.
            EVBtn_->setSelected(true);
            checkEV();
            EVSlider_->setValue(static_cast<int>(EVSlider_->defaultValue()));
            sliderEV();
            EVBtn_->setSelected(false);
            checkEV();
            if (hueSlider_ != nullptr) {
                hueSlider_->setValue(static_cast<int>(hueSlider_->defaultValue()));
                sliderHue();
            }
        }
    }
    if ((model_.resetExposure || (model_.resetExposureWhileShown && exposureRowShown())) && EVBtn_ != nullptr) {
        EVSlider_->setValue(static_cast<int>(EVSlider_->defaultValue()));
        sliderEV();
        EVBtn_->setSelected(false);
        // customEV_ is set along with the button so that handleFilterSelected below finds the two
        // equal and does not flip exposure back to manual.
        customEV_ = true;
        checkEV();
    }
    // The handlers run after every slider has been moved, whichever source the defaults came from.
    sliderBrightness();
    sliderContrast();
    sliderSharpen();
    sliderSaturation();
    sliderWB();
    if (model_.resetZoom) {
        // A model whose page shows no field of view still writes the widest one.
        const std::int32_t minimum = zoomView_ != nullptr ? zoomView_->minVal() : 0;
        zoomSettingViewSlider(zoomView_, minimum);
        if (zoomView_ != nullptr) zoomView_->setCurVal(minimum);
    }
    // Custom's stored white balance mode becomes automatic too; with it still manual,
    // handleFilterSelected would leave the button off.
    if (!wbBtn_->selected()) customAutoWb_ = true;
    plfPopUpButton_->setItemIndex(0);
    if (model_.powerLineFromCode) {
        // Code 1 selects item 0, and every other code selects item 1.
        plfPopUpButton_->setItemIndex(defaultPLF_ == 1 ? 0 : 1);
    } else {
        // The camera's default as a pop-up index: type 8's register code is kept apart (defaultPLF).
        const std::int64_t index = model_.pexonDefaultPowerLine ? defaultPLF_ - 1 : uvcDefaultPlfIndex_;
        plfPopUpButton_->setItemIndex(index);
    }
    handlePLFSelected();
    if (filterPopUpButton_ != nullptr) {
        // Item 2 is Custom (filter 3): after a reset the panel shows Custom, holding the default
        // values.
        filterPopUpButton_->setItemIndex(2);
        if (model_.cameraFilter) {
            // Where the camera keeps the style, the first item is shown instead and its code, 1,
            // is sent directly.
            filterPopUpButton_->setItemIndex(0);
            if (!wbBtn_->selected()) checkWB();
            if (session_ != nullptr) session_->set(conference::VideoFilter, 1);
        } else {
            // filter_ still names the filter from before the reset here, since
            // handleFilterSelected is what updates it.
            if (filter_ != kCustomFilter && wbBtn_->selected() && !customAutoWb_) customAutoWb_ = true;
            customData_ = defaultData_;
            handleFilterSelected();
        }
    }
    if (model_.resetAutoWhiteBalance && !wbBtn_->selected()) checkWB();
    // Models that read everything back stop here: the camera-functions reset, the session's
    // resetAll and the confirm step below do not run for them.
    if (model_.resetRereads) {
        loadUVCData();
        return;
    }
    if (cameraControlV_ != nullptr) cameraControlV_->reset();
    camera::CameraSession* functions = cameraControlV_ != nullptr ? cameraControlV_->uvcSession() : nullptr;
    if (functions != nullptr) {
        // The camera-functions panel's reset goes out on its own session; every control's default
        // follows once it went out, so that none of its writes lands after the defaults.
        std::weak_ptr<int> alive = alive_;
        functions->whenSent(
            [this, alive](bool) {
                if (alive.lock()) resetUVCParameter();
            },
            camera::kCameraWhenSentTimeoutMs);
    } else {
        resetUVCParameter();
    }
    // Confirming makes the reset state the one that Cancel returns to.
    if (model_.resetConfirms) confirmAction();
}

void VXDeviceDetailVideoView::resetUVCParameter()
{
    // Every control the camera has, the camera-functions panel's too, back to its default.
    if (uvcSession_ != nullptr) uvcSession_->resetAll();
}

// ---- Save and Cancel ----

void VXDeviceDetailVideoView::confirmAction()
{
    if (isShowAutoFocus_) {
        lastAutoFocus_ = autoFocusBtn_->selected();
        lastAutoFocusValue_ = autoFocusSlider_->value();
        // The position is stored as a percentage of the range: with limits 0 and 200, a value of
        // 50 gives 25. An empty range gives 0 instead of dividing by zero.
        const double span = autoFocusSlider_->maximum() - autoFocusSlider_->minimum();
        lastAutuFocusProgress_ =
            span != 0 ? static_cast<float>((autoFocusSlider_->value() - autoFocusSlider_->minimum()) / span * 100) : 0;
    }
    lastFilter_ = filter_;
    lastAutoWb_ = customAutoWb_;
    lastAutoEv_ = customEV_;
    if (filter_ == kStandardFilter && model_.confirmStandardFromDefaults) lastData_ = defaultData_;
    // Saving in Custom keeps the user's values. Saving with a look chosen drops them, so the next
    // switch to Custom starts from the defaults.
    if (filter_ == kCustomFilter) {
        lastData_ = customData_;
    } else {
        customData_ = defaultData_;
    }
    lastPlfIndex_ = plfPopUpButton_->itemIndex();
    if (cameraControlV_ != nullptr) cameraControlV_->saveLastValue();
    if (model_.aeRegisterOnSave && device_ != nullptr) {
        // On the "hid_queue": the register write retries for up to a second.
        std::weak_ptr<int> alive = alive_;
        VXDeviceManager::manager().registerAccess().writeW1102KAE(
            device_, EVBtn_ != nullptr && EVBtn_->selected(), *devices::hidQueue(),
            [](bool written) { VX_LOG_INFO("write AE reg result: %d", written ? 1 : 0); });
    }
    std::weak_ptr<int> alive = alive_;
    // The restart answers later, perhaps after the panel has been destroyed, so the weak pointer
    // is checked before any member is used. On success the values are read from the camera again.
    VXDeviceAVCaptureManager::restartSessionRuningWithCompletion([this, alive](bool running) {
        if (!alive.lock()) {
            VX_LOG_INFO("restart after block not found");
            return;
        }
        if (running) {
            VX_LOG_INFO("restart session success");
            loadUVCData();
        } else {
            VX_LOG_ERROR("restart session error");
        }
    });
}

// Puts the controls and the camera back to the state stored by confirmAction or by the last filter
// check. The filter goes first because selecting it overwrites the sliders; the saved single
// values follow on top.
void VXDeviceDetailVideoView::cancelAction()
{
    if (cancleBtn_ == nullptr) return;
    if (isShowAutoFocus_) {
        // The opposite state is set first because checkAutoFocus flips it to the saved one.
        autoFocusBtn_->setSelected(!lastAutoFocus_);
        checkAutoFocus();
        autoFocusSlider_->setValue(static_cast<int>(lastAutoFocusValue_));
        if (QLabel* box = valueTextField(autoFocusSlider_)) {
            // The box shows the percentage and not the raw slider value, rounded to a whole
            // number: 24.6 appears as 25.
            box->setText(QString::number(static_cast<int>(std::round(lastAutuFocusProgress_))));
        }
        sliderAutoFocus();
    }
    filter_ = lastFilter_;
    if (filterPopUpButton_ != nullptr) {
        // The inverse of the mapping in handleFilterSelected: Custom, 3, selects item 2, and 0
        // selects -1, which is turned back into 0 there.
        filterPopUpButton_->setItemIndex(filter_ - 1);
        handleFilterSelected();
    }
    // Custom has no table row that could bring its values back, so each slider is set from
    // lastData_ and its handler run. Some models ask for this with every filter.
    if ((filter_ == kCustomFilter && filterPopUpButton_ != nullptr) || model_.cancelWritesSliders) {
        struct Row {
            VXSlider* slider;
            void (VXDeviceDetailVideoView::*handler)(bool);
            int value;
        };
        const Row rows[] = {
            {brightnessSlider_, &VXDeviceDetailVideoView::sliderBrightness, lastData_.FS_BrightnessValue},
            {contrastSlider_, &VXDeviceDetailVideoView::sliderContrast, lastData_.FS_ContrastValue},
            {sharpenSlider_, &VXDeviceDetailVideoView::sliderSharpen, lastData_.FS_SharpenValue},
            {saturationSlider_, &VXDeviceDetailVideoView::sliderSaturation, lastData_.FS_SaturationValue},
            {wbSlider_, &VXDeviceDetailVideoView::sliderWB, lastData_.FS_WhiteBalanceValue},
            {EVSlider_, &VXDeviceDetailVideoView::sliderEV, lastData_.FS_ExposureValue},
        };
        for (const Row& row : rows) {
            if (row.slider == nullptr) continue;
            row.slider->setValue(row.value);
            (this->*row.handler)(false);
        }
        if (EVBtn_ != nullptr) {
            // The buttons may be disabled by a look, and they are preset to the opposite of the
            // saved mode because checkEV and checkWB flip them.
            EVBtn_->setEnabled(true);
            EVBtn_->setSelected(!lastAutoEv_);
            checkEV();
        }
        wbBtn_->setEnabled(true);
        wbBtn_->setSelected(!lastAutoWb_);
        checkWB();
    } else {
        // With a look restored, only the remembered Custom values and modes need to go back; they
        // come into use when the user next selects Custom.
        customData_ = lastData_;
        customAutoWb_ = lastAutoWb_;
        customEV_ = lastAutoEv_;
    }
    if (model_.snapshotHue && hueSlider_ != nullptr) {
        hueSlider_->setValue(lastData_.FS_HueValue);
        sliderHue();
    }
    // The power line setting does not belong to any filter, so it is restored on both paths.
    plfPopUpButton_->setItemIndex(lastPlfIndex_);
    handlePLFSelected();
    if (cameraControlV_ != nullptr) cameraControlV_->returnLast();
}

// ---- the reload check ----

void VXDeviceDetailVideoView::timeoutToReload()
{
    if (plfPopUpButton_->itemIndex() == -1) {
        // The values did not arrive: one more read. The timer stays kept, so this happens once.
        onMain([this] { loadUVCData(); });
        return;
    }
    reloadTimer_ = 0;
}
