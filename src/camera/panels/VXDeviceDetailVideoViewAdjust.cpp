// The image panel's adjustment handlers: what each slider, switch, pull-down and lock sends to
// the camera, and what it keeps in the Custom preset while that is the active filter.
#include "camera/panels/VXDeviceDetailVideoView.h"

#include "devices/conference/VXKJ1Device.h"
#include "foundation/log/VXLogger.h"
#include "widgets/button/VXButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>

#include <cmath>
#include <cstdio>

namespace {

// The filter index of the user's own Custom preset.
constexpr std::int64_t kCustomFilter = 3;

void consoleLog(const QString& line)
{
    VX_LOG_DEBUG(line);
}

// The slider's position in whole percent of its range, in its value box.
void showProgress(VXSlider* slider)
{
    if (QLabel* box = VXDeviceDetailVideoView::valueTextField(slider)) {
        // The cast drops the fraction, so a progress of 0.557 shows as 55.
        box->setText(QString::number(static_cast<int>(slider->progress() * 100)));
    }
}

} // namespace

void VXDeviceDetailVideoView::handlePLFSelected()
{
    const qint64 index = plfPopUpButton_->itemIndex();
    // The pull-down counts its items from 0 and the control from 1, so item 1 goes out as 2. The
    // load pass makes the opposite shift when it reads the control.
    setUvcControllerWithName(camera::Control::PowerLineFrequency, static_cast<std::uint8_t>(index + 1));
}

// Shows the position, writes it as the focus value and then, on models with a focus lock, sends
// the lock again when lockResendAllowed() agrees for this dragEnd.
void VXDeviceDetailVideoView::sliderAutoFocus(bool dragEnd)
{
    if (autoFocusSlider_ == nullptr) return;
    showProgress(autoFocusSlider_);
    setUvcControllerWithName(camera::Control::Focus, QString::number(autoFocusSlider_->value()));
    if (model_.focusLock && lockResendAllowed(dragEnd)) session_->set(conference::FocusLock, 1);
}

// The handler flips the button itself, so the button must still hold the old state when this is
// called.
void VXDeviceDetailVideoView::checkAutoFocus()
{
    if (autoFocusBtn_ == nullptr) return;
    const bool on = !autoFocusBtn_->selected();
    autoFocusBtn_->setSelected(on);
    setUvcControllerWithName(camera::Control::AutoFocus, on ? QStringLiteral("1") : QStringLiteral("0"));
    if (on) {
        autoFocusSlider_->setEnabled(false);
    } else {
        autoFocusSlider_->setEnabled(true);
        // Going back to manual sends the slider's position at once, so the camera takes the focus
        // value on show.
        sliderAutoFocus();
    }
    // The lock is the reverse of the switch: automatic focus releases it with 0, manual focus sets
    // it with 1.
    if (model_.focusLock && session_ != nullptr) session_->set(conference::FocusLock, on ? 0 : 1);
}

// Each handler made here ignores its drag flag, since no lock belongs to these rows. The value
// goes to the camera under any filter, but is kept in customData_ only while Custom is active, so
// adjusting another filter leaves the preset alone.
#define VX_PLAIN_SLIDER(handler, member, control, fieldName)                                              \
    void VXDeviceDetailVideoView::handler(bool)                                                           \
    {                                                                                                     \
        if (member == nullptr) return;                                                                    \
        showProgress(member);                                                                             \
        setUvcControllerWithName(control, QString::number(member->value()));                              \
        if (filter_ == kCustomFilter) customData_.fieldName = static_cast<std::int32_t>(member->value()); \
    }
VX_PLAIN_SLIDER(sliderBrightness, brightnessSlider_, camera::Control::Brightness, FS_BrightnessValue)
VX_PLAIN_SLIDER(sliderContrast, contrastSlider_, camera::Control::Contrast, FS_ContrastValue)
VX_PLAIN_SLIDER(sliderSharpen, sharpenSlider_, camera::Control::Sharpness, FS_SharpenValue)
VX_PLAIN_SLIDER(sliderSaturation, saturationSlider_, camera::Control::Saturation, FS_SaturationValue)
VX_PLAIN_SLIDER(sliderHue, hueSlider_, camera::Control::Hue, FS_HueValue)
#undef VX_PLAIN_SLIDER

void VXDeviceDetailVideoView::sliderEV(bool dragEnd)
{
    if (EVSlider_ == nullptr) return;
    showProgress(EVSlider_);
    // The slider holds a position in exposureValueList_, not an exposure time. With a table of 10,
    // 20, 40, position 2 sends 40.
    const int position = EVSlider_->value();
    const bool inTable = position >= 0 && position < static_cast<int>(exposureValueList_.size());
    // A model without exposure steps sends 0 on the HID path.
    const std::int32_t step = inTable ? exposureValueList_[static_cast<std::size_t>(position)] : 0;
    VX_LOG_DEBUG("exposure slider value:%d realValue:%d", position, step);
    // The preset keeps the table position, in the same unit that snapshot() and exposureReply()
    // store, and not the exposure time.
    if (filter_ == kCustomFilter) customData_.FS_ExposureValue = position;
    if (model_.locks && EVLockBtn_ != nullptr && EVLockBtn_->selected() && lockResendAllowed(dragEnd)) {
        session_->set(conference::ExposureLock, 1);
    }
    // The step travels one way only: as a UVC exposure time where uvcExposure() holds, otherwise
    // through the HID session if there is one.
    if (uvcExposure()) {
        consoleLog(QStringLiteral("num = %1").arg(step));
        setUvcControllerWithName(camera::Control::ExposureTime, QString::number(step));
    } else if (session_ != nullptr) {
        session_->set(conference::Exposure, step);
    }
}

// Flips the automatic exposure switch. The UVC branch returns early; the HID branch also moves the
// slider to its default when automatic exposure comes on.
void VXDeviceDetailVideoView::checkEV()
{
    if (EVBtn_ == nullptr) return;
    const bool on = !EVBtn_->selected();
    EVBtn_->setSelected(on);
    if (filter_ == kCustomFilter) customEV_ = on;
    if (uvcExposure()) {
        consoleLog(QStringLiteral("auto exposure set:%1").arg(on ? 1 : 0));
        // 8 is aperture-priority automatic exposure, 1 manual.
        setUvcControllerWithName(camera::Control::AutoExposureMode, static_cast<std::uint8_t>(on ? 8 : 1));
        EVSlider_->setEnabled(!on);
        // Manual mode starts from the step on show. It is sent after the mode, and not at all when
        // automatic exposure was switched on.
        if (!on) sliderEV();
        // A held lock is sent again whichever way the switch went, without asking
        // lockResendAllowed().
        if (EVLockBtn_ != nullptr && EVLockBtn_->selected() && session_ != nullptr) {
            session_->set(conference::ExposureLock, 1);
        }
        return;
    }
    if (session_ != nullptr) session_->set(conference::ExposureMode, on ? 1 : 0);
    if (on) {
        EVSlider_->setEnabled(false);
        // The default is set before the sliderEV() call below, which therefore shows and sends the
        // default step, and stores its position in customData_ under Custom.
        EVSlider_->setValue(static_cast<int>(EVSlider_->defaultValue()));
    } else {
        EVSlider_->setEnabled(true);
    }
    sliderEV();
}

void VXDeviceDetailVideoView::sliderLocked(VXButton* lock)
{
    if (session_ == nullptr || lock == nullptr) return;
    const bool locked = !lock->selected();
    lock->setSelected(locked);
    // Any button other than wbLockBtn_ counts as the exposure lock. The button changes before the
    // camera answers; the acknowledgement handlers in bindSession() read the lock back and correct
    // it.
    session_->set(lock == wbLockBtn_ ? conference::WhiteBalanceLock : conference::ExposureLock, locked ? 1 : 0);
}

void VXDeviceDetailVideoView::checkWB()
{
    const bool on = !wbBtn_->selected();
    // The button must change before sliderWB() runs, because that method tests it to decide
    // whether a silent model may send the value.
    wbBtn_->setSelected(on);
    setUvcControllerWithName(camera::Control::AutoWhiteBalance, on ? QStringLiteral("1") : QStringLiteral("0"));
    if (on) {
        wbSlider_->setEnabled(false);
    } else {
        wbSlider_->setEnabled(true);
        sliderWB();
    }
    if (filter_ == kCustomFilter) customAutoWb_ = on;
    // No end-of-drag test here: switching re-sends a held lock at once.
    if (model_.locks && wbLockBtn_ != nullptr && wbLockBtn_->selected() && session_ != nullptr) {
        session_->set(conference::WhiteBalanceLock, 1);
    }
}

void VXDeviceDetailVideoView::sliderWB(bool dragEnd)
{
    showProgress(wbSlider_);
    const int value = wbSlider_->value();
    // The preset keeps the slider's own value, before any snapping and even when the next line
    // stops the write.
    if (filter_ == kCustomFilter) customData_.FS_WhiteBalanceValue = value;
    // Under automatic white balance such a model still updates the value box and the preset, but
    // sends neither the temperature nor the lock.
    if (model_.whiteBalanceSilentUnderAuto && wbBtn_->selected()) return;
    if (model_.snapWhiteBalance) {
        // Whole percent steps of the range: the camera takes no other values.
        const double minimum = wbSlider_->minimum();
        const double span = wbSlider_->maximum() - minimum;
        int snapped = value;
        // An empty range would divide by zero, so the value then goes out unchanged.
        if (span > 0) {
            // For a range of 2800 to 6500, a value of 4000 lies at 32.4 percent, cut to 32, and
            // goes out as 37 * 32 + 2800 = 3984.
            const double percent = std::trunc((value - minimum) / span * 100);
            snapped = static_cast<int>(std::trunc(span / 100 * percent + minimum));
        }
        consoleLog(QStringLiteral("RK WhiteBalance: Set %1").arg(snapped));
        setUvcControllerWithName(camera::Control::WhiteBalanceTemperature, QString::number(snapped));
    } else {
        setUvcControllerWithName(camera::Control::WhiteBalanceTemperature, QString::number(value));
    }
    if (model_.locks && wbLockBtn_ != nullptr && wbLockBtn_->selected() && lockResendAllowed(dragEnd)) {
        session_->set(conference::WhiteBalanceLock, 1);
    }
}
