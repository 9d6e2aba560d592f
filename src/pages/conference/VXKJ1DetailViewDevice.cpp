/*
 * Carries the traffic between the page's controls and the camera in both directions. setDevice()
 * binds a camera and starts the preview and, where the model has one, the heartbeat; bindSession()
 * installs the handlers that bring replies back to the controls. User actions leave through
 * write() and act(), and many of them show the new state before the camera has answered, so a
 * later reply or event may correct it. Replies and events meet in changeCameraMode() and
 * setSensitivityShown(), which keeps both routes consistent. Two flags, gDeviceWriteError_ and
 * burstFromWriteError_, tie a failed write to a single re-read. The controls must be built before
 * a device is set, because most are used here without a null check.
 */
#include "pages/conference/VXKJ1DetailView.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/preview/VXCameraView.h"
#include "devices/conference/VXKJ1Device.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/conference/VXKJ1ProAPSection.h"
#include "platform/core/ClockTimer.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <utility>

// The page's exchange with its camera: binding, preview, the read burst, the heartbeat, the
// controls' writes and the replies that set the controls.

using Page = VXKJ1DetailView;
using devices::DeviceValue;
using devices::valueAs;

namespace {

// The camera's events (group 6, command 73): the code, a byte not read, the value.
enum EventCode : std::uint8_t {
    // For the two mute events the value 1 selects the button and any other value clears it.
    kMicrophoneEvent = 2,
    kVideoEvent = 3,
    kZoomEvent = 4,
    kSensitivityEvent = 5,
    kModeEvent = 7,
    kShotDirectionEvent = 8,
    // Counts the other way from the mute events: the value 0 selects the button.
    kPanoramicEvent = 9,
    // The value 0 means busy; any other value means the camera is ready again.
    kBusyEvent = 10,
};
// Compared with both the shot-direction reply and the shot-direction event; a match shows the
// model's privacy mode.
constexpr std::int64_t kPrivacyDirection = 2;

// The camera counts the sensitivity the other way round: its 0 is the page's "High".
std::int64_t swappedSensitivity(std::int64_t value)
{
    // The swap is its own inverse (0 to 2, 2 to 0, 1 stays 1), so the same function serves the
    // slider's writes and the camera's reports. Values outside 0 to 2 pass through unchanged, and
    // a caller that shows them has to limit them itself.
    if (value == 0) return 2;
    if (value == 2) return 0;
    return value;
}

} // namespace

// Starts with the first model's facts so that model_ is never null, even before loadViews() has
// run; model() dereferences it without a check.
Page::VXKJ1DetailView() : model_(&pages::conferenceCameraModel(0)) {}

Page::~VXKJ1DetailView()
{
    // The timers end with the page and send nothing more; the section goes before the controls.
    if (heartbeatTimer_ != nullptr) heartbeatTimer_->stop();
    section_.reset();
}

std::shared_ptr<VXUpgradeModel> Page::upgradeInfo() const
{
    // Null until the firmware check has been created, so callers have to expect an empty pointer.
    return firmwareCheck_ != nullptr ? firmwareCheck_->upgradeInfo() : nullptr;
}

std::shared_ptr<VXKJ1Device> Page::camera() const
{
    // Empty when no device is set or when the device is of another class; the cast is checked at
    // run time.
    return std::dynamic_pointer_cast<VXKJ1Device>(device());
}

// ---- binding and preview ----

void Page::setDevice(const VXUSBDevicePtr& device)
{
    // Both flags describe the exchange with the previous camera. They are cleared before the base
    // class takes the new device, otherwise an error left over from the old camera would turn the
    // new one's first white-balance reply into a needless re-read.
    burstFromWriteError_ = false;
    gDeviceWriteError_ = false;
    VXFamilyDetailView::setDevice(device);
    // Everything below needs a device: the identity line reads it directly and the preview asks it
    // for its unique ID.
    if (device == nullptr) return;
    if (model_->accessPoint) {
        VX_LOG_INFO("serial_number:%s", qUtf8Printable(device->serial_number()));
        // Four hexadecimal digits, padded with zeros: a product id of 0x1a2 becomes "01A2" and the
        // line reads "PID: 0X01A2" where the label is not translated.
        const QString productId = QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper();
        PIDValueField_->setText(QStringLiteral("%1: 0X%2").arg(VXLocalized("PID"), productId));
        PIDValueField_->adjustSize();
    }
    // Has to come after the base class call, because the heartbeat is not started while there is
    // no session.
    restartHeartbeat();
    setupVideoInputOutput();
}

void Page::setupVideoInputOutput()
{
    // The preview view is created for the first device and kept for later ones; after that just
    // the capture session is pointed at another camera.
    if (previewView_ == nullptr) {
        previewView_ = new VXCameraView(VXDeviceAVCaptureManager::session(), cameraView());
        previewView_->show();
    }
    // The picture goes back to its smaller placement until the newly chosen camera streams, also
    // when an earlier camera had already filled the host.
    previewFillsHost_ = false;
    layoutPreview();
    QPointer<Page> self(this);
    // The completion may arrive after the page is gone, and the settling delay leaves a second gap
    // in which that can happen, so the guarded pointer is tested in both callbacks.
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(device()->uniqueID(), [self] {
        if (self == nullptr) return;
        // The picture takes the whole host once the camera streams.
        platform::ClockTimer::singleShot(kPreviewSettleMs, self, [self] {
            if (self == nullptr) return;
            self->previewFillsHost_ = true;
            self->layoutPreview();
        });
    });
}

// ---- the read burst and the heartbeat ----

Page::Burst Page::readBurst() const
{
    // The list is built from the model's data, so a setting is added to or taken from the burst in
    // the model's table and not here. The steps run in the order they are added, which puts the
    // serial number and the host notice after all the settings.
    Burst burst;
    for (const conference::Setting setting : model_->burst) {
        burst.steps.push_back(Step{setting, {}, 0, model_->burstPauseMs});
    }
    if (model_->accessPoint) {
        burst.steps.push_back(Step{conference::SerialNumber});
        // The host notice tells the camera its page is open; the burst's last pause follows it
        // only when the camera took it.
        Step notice = Step::write(conference::NoticeDevice, kStartNotice);
        notice.pauseAfterMs = model_->burstPauseMs;
        notice.pauseOnlyIfSent = true;
        burst.steps.push_back(notice);
    }
    return burst;
}

void Page::loadHIDData()
{
    // Clears the mark for a burst the user or a reset asked for. writeErrorNoticed() relies on
    // this order: it calls this method first and sets the mark afterwards, since a mark set
    // earlier would be lost here.
    burstFromWriteError_ = false;
    reloadSettings();
    restartHeartbeat();
}

void Page::restartHeartbeat()
{
    // Models without an access point have no heartbeat. With no session there is nobody to notify,
    // so the timer is not even created.
    if (!model_->accessPoint || session() == nullptr) return;
    // One timer serves all restarts, and its signal is connected once, when it is created.
    // Connecting at each restart would send the notice several times per tick.
    if (heartbeatTimer_ == nullptr) {
        heartbeatTimer_ = new platform::ClockTimer(this);
        QObject::connect(heartbeatTimer_, &platform::ClockTimer::timeout, this, [this] { timeoutToNoticeDevice(); });
    }
    heartbeatTimer_->start(kHeartbeatMs);
}

void Page::timeoutToNoticeDevice()
{
    // Goes through write(), so a tick that comes while there is no session sends nothing.
    write(conference::NoticeDevice, kHeartbeatNotice);
}

// ---- writes ----

void Page::write(conference::Setting setting, std::int64_t value)
{
    // The camera's answer, not the result of the send, decides what the controls show.
    if (Session* conversation = session()) conversation->set(setting, value);
}

void Page::act(conference::Setting setting)
{
    // For commands that carry no value, such as the moves and the factory reset. Like write(), it
    // does nothing without a session and reports no result.
    if (Session* conversation = session()) conversation->action(setting);
}

void Page::handleModeSelected()
{
    const qint64 index = videoModePopUpButton_->itemIndex();
    // A negative index means that no row is chosen. An empty mode list has to be caught here too,
    // because the last index computed below would be -1.
    if (index < 0 || model_->videoModes.empty()) return;
    const auto last = static_cast<qint64>(model_->videoModes.size()) - 1;
    // The index is limited to the last row: with three modes, index 3 would use row 2 instead of
    // reading past the end.
    const pages::ConferenceVideoMode& option = model_->videoModes[static_cast<std::size_t>(std::min(index, last))];
    if (mode_ == option.mode) return;
    // Each mode names its own command and value, so a mode such as privacy can be written as a
    // shot direction while others use the shot mode. The page then shows the mode at once, without
    // waiting for the reply.
    write(option.command, option.value);
    changeCameraMode(option.mode);
}

void Page::changeCameraMode(std::int64_t mode)
{
    // The mode is stored even when no row of the model shows it. In that case the pop-up keeps its
    // previous row and the controls follow the Fixed framing, which leaves the mute switches on
    // and turns the framing controls off.
    mode_ = mode;
    const pages::ConferenceVideoMode* option = pages::videoModeShowing(*model_, mode);
    // The distance from the start of the list is the row number: the third entry gives 2.
    if (option != nullptr) videoModePopUpButton_->setItemIndex(option - model_->videoModes.data());
    const pages::ConferenceFraming framing = option != nullptr ? option->framing : pages::ConferenceFraming::Fixed;

    // The mute switches are enabled first and disabled again at the end for privacy. This way
    // leaving the privacy mode brings them back without remembering the mode before.
    muteMicButton_->setEnabled(true);
    muteVideoButton_->setEnabled(true);
    const bool framed = framing == pages::ConferenceFraming::Framed || framing == pages::ConferenceFraming::Horizontal;
    panoramicFrameButton_->setEnabled(framed);
    sensitivitySlider_->setEnabled(framed);
    angleView_->setEnable(framed);
    angleView_->angleViewEnable(framed);
    resetAngleButton_->setEnabled(framed);
    // The field-of-view widget exists on the KJ1 alone; on the Pro the pointer is null and this
    // whole block is skipped.
    if (zoomView_ != nullptr) {
        const bool zoomed = framing == pages::ConferenceFraming::Zoomed;
        // Outside the zoomed framing the widget falls back to its least zoom. This changes the
        // display; no zoom value is written to the camera here.
        if (!zoomed) zoomView_->setCurVal(zoomView_->minVal());
        zoomView_->setEnableSlider(zoomed);
        zoomView_->setEnableResetButton(zoomed);
        zoomView_->setEnableHorizonButton(framing == pages::ConferenceFraming::Horizontal);
        zoomView_->setEnableVerticalButton(false);
        // Must follow the lines above, which would otherwise overwrite it. Panning makes sense
        // once the picture is zoomed in: with a minimum of 1, a current value of 1 turns the move
        // buttons off and 2 turns them all on.
        if (zoomed) panEnabled(zoomView_->curVal() != zoomView_->minVal());
    }
    if (framing == pages::ConferenceFraming::Privacy) {
        muteMicButton_->setEnabled(false);
        muteVideoButton_->setEnabled(false);
    }
}

void Page::handlePLFSelected()
{
    const qint64 index = plfPopUpButton_->itemIndex();
    // Without a chosen row there is nothing to send; an index of -1 would otherwise go out as 0.
    if (index < 0) return;
    // The camera counts the frequencies from 1: 1 for 50 Hz, 2 for 60 Hz.
    write(conference::AntiFlicker, index + 1);
}

void Page::muteMicCheck()
{
    // The new state is the opposite of the one shown. Whether the button flips now or waits for
    // the camera's reply or event depends on the model; where it waits, a second click before the
    // answer sends the same value again.
    const bool muted = !muteMicButton_->selected();
    if (model_->mutesFlipAtOnce) muteMicButton_->setSelected(muted);
    write(conference::MicrophoneSilence, muted);
}

void Page::muteVideoCheck()
{
    const bool disabled = !muteVideoButton_->selected();
    if (model_->mutesFlipAtOnce) muteVideoButton_->setSelected(disabled);
    write(conference::CameraDisabled, disabled);
}

void Page::panoramicFrameChecked()
{
    // The button flips first and its new state is what gets written, as 1 or 0; the order of the
    // two lines matters. The two flip buttons work the same way.
    panoramicFrameButton_->setSelected(!panoramicFrameButton_->selected());
    write(conference::PanoramicFrame, panoramicFrameButton_->selected());
}

void Page::sensitivitySliderValue()
{
    // The slider's 2 ("High") goes out as 0 and its 0 ("Low") as 2; "Medium" stays 1.
    write(conference::Sensitivity, swappedSensitivity(sensitivitySlider_->value()));
}

void Page::resetAngleAction()
{
    // The dial is moved and the write is made separately, so the picture on the page and the value
    // sent both come from the default degree, which the angle reply sets to 0.
    angleView_->setDegree(angleView_->defaultDegree());
    write(conference::CameraAngle, angleView_->defaultDegree());
}

void Page::verticalFlipChecked()
{
    vfButton_->setSelected(!vfButton_->selected());
    write(conference::VerticalFlip, vfButton_->selected());
}

void Page::horizontalFlipChecked()
{
    hfButton_->setSelected(!hfButton_->selected());
    write(conference::HorizontalFlip, hfButton_->selected());
}

void Page::showPercent(VXSlider* slider, bool percentSign)
{
    // The slider's value field need not be a label; for any other kind of widget, or none, nothing
    // is shown.
    auto* field = qobject_cast<QLabel*>(slider->valueTextField());
    if (field == nullptr) return;
    // A range without width has no position: it shows 0.
    const QString number = QString::number(slider->progress() * 100.0, 'f', 0);
    // The text is the position within the range without decimals: a progress of 0.256 is shown as
    // "26", or "26%" with the sign.
    field->setText(percentSign ? number + QLatin1Char('%') : number);
}

void Page::sliderBrightness()
{
    showPercent(brightnessSlider_, model_->brightnessPercentSign);
    // The camera receives the slider's raw value; the percentage is for display. The other image
    // sliders and the white balance follow the same rule.
    write(conference::Brightness, brightnessSlider_->value());
}

void Page::sliderContrast()
{
    showPercent(contrastSlider_);
    write(conference::Contrast, contrastSlider_->value());
}

void Page::sliderSharpen()
{
    showPercent(sharpenSlider_);
    write(conference::Sharpness, sharpenSlider_->value());
}

void Page::sliderSaturation()
{
    showPercent(saturationSlider_);
    write(conference::Saturation, saturationSlider_->value());
}

void Page::whiteBalanceAuto()
{
    // A selected button means automatic white balance, and the temperature slider is usable just
    // while the button is not selected.
    wbBtn_->setSelected(!wbBtn_->selected());
    wbSlider_->setEnabled(!wbBtn_->selected());
    // The camera takes the mode, then the temperature the slider shows.
    write(conference::WhitebalanceMode, wbBtn_->selected());
    write(conference::Whitebalance, wbSlider_->value());
}

void Page::sliderWB()
{
    showPercent(wbSlider_);
    write(conference::Whitebalance, wbSlider_->value());
}

void Page::reset()
{
    // Disabled while the question is open, so a second click cannot open another alert.
    resetButton_->setEnabled(false);
    QPointer<Page> self(this);
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoreFactorySettingsTips"),
                           {VXLocalized("Cancel"), VXLocalized("Continue")},
                           [self](qint64 index) {
                               // The page may have gone while the alert was open.
                               if (self == nullptr) return;
                               // Comes before the test of the answer, so that "Cancel" makes the
                               // button usable again as well.
                               self->resetButton_->setEnabled(true);
                               // The answers are numbered in the order of the list above: 0 is
                               // "Cancel", 1 is "Continue". Anything but 1 leaves the camera
                               // untouched.
                               if (index != 1) return;
                               self->act(conference::Reset);
                               // The reset changes the camera's settings behind the page's back,
                               // so they are all read again, after half a second that leaves the
                               // camera time to act on the command.
                               platform::ClockTimer::singleShot(kReloadAfterResetMs, self,
                                                                [self] { self->loadHIDData(); });
                           })
        ->closesWith(this);
}

void Page::imageSetDefaultValue()
{
    // Returns the four image sliders to the defaults the camera reported with its replies. The
    // white balance is not part of this.
    for (VXSlider* slider : {brightnessSlider_, contrastSlider_, sharpenSlider_, saturationSlider_}) {
        slider->setValue(static_cast<int>(slider->defaultValue()));
    }
    // Setting a slider from code does not stand in for the user's action, so each action is run by
    // hand to refresh the percentage and send the value.
    sliderBrightness();
    sliderContrast();
    sliderSharpen();
    sliderSaturation();
}

void Page::panEnabled(bool enabled)
{
    // Expects the widget to exist. Callers either test the pointer first or are called by the
    // widget itself.
    zoomView_->setEnableHorizonButton(enabled);
    zoomView_->setEnableVerticalButton(enabled);
}

void Page::zoomSettingViewMoveUp(VXZoomSettingView*)
{
    act(conference::MoveUp);
}

void Page::zoomSettingViewMoveDown(VXZoomSettingView*)
{
    act(conference::MoveDown);
}

void Page::zoomSettingViewMoveLeft(VXZoomSettingView*)
{
    act(conference::MoveLeft);
}

void Page::zoomSettingViewMoveRight(VXZoomSettingView*)
{
    act(conference::MoveRight);
}

void Page::zoomSettingViewAutoZoom(VXZoomSettingView*, bool)
{
    // The widget's auto-zoom switch is hidden on this page.
}

void Page::angleSettingViewEnd(VXAngleSettingView*, std::int32_t degree)
{
    write(conference::CameraAngle, degree);
}

void Page::zoomSettingViewSlider(VXZoomSettingView*, std::int32_t value)
{
    write(conference::ZoomValue, value);
    const pages::ConferenceVideoMode* option = pages::videoModeShowing(*model_, mode_);
    // The value is sent in any mode, but the controls are adjusted in the zoomed framing alone;
    // elsewhere they stay as changeCameraMode() left them.
    if (option == nullptr || option->framing != pages::ConferenceFraming::Zoomed) return;
    zoomView_->setEnableSlider(true);
    zoomView_->setEnableResetButton(true);
    // Checked again with each new value, because moving the slider to or from its minimum decides
    // whether panning is possible.
    panEnabled(zoomView_->curVal() != zoomView_->minVal());
}

void Page::zoomSettingViewReset(VXZoomSettingView*)
{
    write(conference::ZoomValue, zoomView_->defaultValue());
    zoomView_->setCurVal(zoomView_->minVal());
    // The widget now stands at its minimum, where the move buttons are off by the same rule as in
    // changeCameraMode().
    panEnabled(false);
}

// ---- replies ----

devices::NoticedReply Page::writeErrorNoticed(const conference::WriteErrorNotice& notice)
{
    // The error is remembered until the white balance answers, because acting at once would start
    // a new burst in the middle of the current one. Example: a marked reply sets the flag, the
    // next white-balance reply starts the re-read and is dropped, and the white balance of that
    // re-read is shown as usual.
    if (notice.writeError) gDeviceWriteError_ = true;
    if (!notice.endsWait) {
        // The access-point section reads no entry from a list or address reply that is the
        // camera's write error.
        const bool sectionDrops = section_ != nullptr && section_->dropsMarkedReply(notice);
        return sectionDrops ? devices::NoticedReply::Dropped : devices::NoticedReply::Read;
    }
    // The white balance answered: a re-read started by a write error has run its course.
    const bool rereadAnswered = std::exchange(burstFromWriteError_, false);
    if (!gDeviceWriteError_) return devices::NoticedReply::Read;
    // Cleared before both ways out below, so an error noticed during the re-read does not linger
    // and start another burst later.
    gDeviceWriteError_ = false;
    // The re-read's own white balance is read like any reply, marker or not: a value that starts
    // with 0x40 would otherwise start the burst again and again.
    if (rereadAnswered) return devices::NoticedReply::Read;
    VX_LOG_INFO("%s: the camera reported a failed write; reading every setting again", conference::commands().family());
    loadHIDData();
    // Must stay after loadHIDData(), which clears this mark. Set before the call, it would be lost
    // and the re-read could start the next one.
    burstFromWriteError_ = true;
    // The reply that started the re-read is not shown: the re-read's answers are.
    return devices::NoticedReply::Dropped;
}

void Page::showSliderValue(VXSlider* slider, const devices::RangedValue& value, bool withDefault)
{
    // The range goes first: a slider keeps its value within its limits, so 180 from a new range of
    // 0 to 255 could be cut to 100 if the old range of 0 to 100 still applied.
    slider->setMinimum(static_cast<int>(value.minimum));
    slider->setMaximum(static_cast<int>(value.maximum));
    slider->setValue(static_cast<int>(value.value));
    // The white balance passes false and keeps the default it had; imageSetDefaultValue() does not
    // use that one.
    if (withDefault) slider->setDefaultValue(static_cast<double>(value.defaultValue));
    showPercent(slider);
}

void Page::bindSession(Session& session)
{
    using namespace conference;
    // Installs the handlers for one session. Each handler first asks for the type it expects and
    // ignores a value of any other type, so an unsuitable reply leaves the control as it was.
    session.onNotice([this](const WriteErrorNotice& notice) { return writeErrorNoticed(notice); });
    session.on(Version, [this](const DeviceValue& value) {
        if (const auto version = valueAs<devices::FirmwareVersion>(value)) versionReplied(*version);
    });
    session.on(SerialNumber, [this](const DeviceValue& value) {
        if (const auto serial = valueAs<QString>(value)) serialReplied(*serial);
    });
    session.on(ShotMode, [this](const DeviceValue& value) {
        if (const auto mode = valueAs<std::int64_t>(value)) shotModeReplied(*mode);
    });
    session.on(ShotDirection, [this](const DeviceValue& value) {
        if (const auto direction = valueAs<std::int64_t>(value)) shotDirectionReplied(*direction);
    });
    // Takes a pointer to the member and looks the button up when a reply arrives, not when the
    // handler is made. One small function thus serves all five switches, and it changes the
    // display without writing.
    const auto switchFollows = [this](VXButton* VXKJ1DetailView::*button) {
        return [this, button](const DeviceValue& value) {
            if (const auto on = valueAs<bool>(value)) (this->*button)->setSelected(*on);
        };
    };
    session.on(MicrophoneSilence, switchFollows(&Page::muteMicButton_));
    session.on(CameraDisabled, switchFollows(&Page::muteVideoButton_));
    session.on(PanoramicFrame, switchFollows(&Page::panoramicFrameButton_));
    session.on(HorizontalFlip, switchFollows(&Page::hfButton_));
    session.on(VerticalFlip, switchFollows(&Page::vfButton_));
    session.on(CameraAngle, [this](const DeviceValue& value) {
        const auto angle = valueAs<std::int64_t>(value);
        if (!angle) return;
        angleView_->setEnable(true);
        angleView_->setDefaultDegree(0);
        angleView_->setDegree(static_cast<std::int32_t>(*angle));
    });
    session.on(Sensitivity, [this](const DeviceValue& value) {
        if (const auto level = valueAs<std::int64_t>(value)) setSensitivityShown(*level);
    });
    session.on(AntiFlicker, [this](const DeviceValue& value) {
        const auto frequency = valueAs<std::int64_t>(value);
        // The reverse of handlePLFSelected(): 2 selects the second row (60 Hz), and any other
        // number selects the first.
        if (frequency) plfPopUpButton_->setItemIndex(*frequency == 2 ? 1 : 0);
    });
    const auto sliderFollows = [this](VXSlider* VXKJ1DetailView::*slider, bool withDefault) {
        return [this, slider, withDefault](const DeviceValue& value) {
            if (const auto ranged = valueAs<devices::RangedValue>(value))
                showSliderValue(this->*slider, *ranged, withDefault);
        };
    };
    session.on(Brightness, sliderFollows(&Page::brightnessSlider_, true));
    session.on(Contrast, sliderFollows(&Page::contrastSlider_, true));
    session.on(Sharpness, sliderFollows(&Page::sharpenSlider_, true));
    session.on(Saturation, sliderFollows(&Page::saturationSlider_, true));
    session.on(Whitebalance, sliderFollows(&Page::wbSlider_, false));
    session.on(WhitebalanceMode, [this](const DeviceValue& value) {
        const auto automatic = valueAs<bool>(value);
        if (!automatic) return;
        // Keeps the slider and the button in the same relation as whiteBalanceAuto(): automatic on
        // means slider off.
        wbSlider_->setEnabled(!*automatic);
        wbBtn_->setSelected(*automatic);
    });
    if (zoomView_ != nullptr) {
        session.on(ZoomValue, [this](const DeviceValue& value) {
            const auto zoom = valueAs<devices::RangedValue>(value);
            if (!zoom) return;
            // Limits before the value, for the same reason as in showSliderValue().
            zoomView_->setMinVal(static_cast<std::int32_t>(zoom->minimum));
            zoomView_->setMaxVal(static_cast<std::int32_t>(zoom->maximum));
            zoomView_->setCurVal(static_cast<std::int32_t>(zoom->value));
            zoomView_->setDefaultValue(static_cast<std::int32_t>(zoom->defaultValue));
        });
    }
    session.on(CameraEvent, [this](const DeviceValue& value) {
        if (const auto fields = valueAs<QByteArray>(value)) cameraEvent(*fields);
    });
    // The KJ1 has no access-point section, so its handlers end here; what follows belongs to the
    // Pro.
    if (section_ == nullptr) return;
    // The access-point replies belong to the section.
    VXKJ1ProAPSection* section = section_.get();
    // The handlers from here on hold a plain pointer to the section, valid as long as section_
    // owns it.
    session.onAcknowledgement(
        Reset, [section](const devices::Acknowledgement& answer) { section->resetAcknowledged(answer); });
    // This command has two handlers: the acknowledgement of a command sent, and below it the state
    // the camera reports.
    session.onAcknowledgement(AccessPointMode, [section](const devices::Acknowledgement& answer) {
        section->accessPointAcknowledged(answer);
    });
    session.on(AccessPointMode, [section](const DeviceValue& value) {
        if (const auto open = valueAs<bool>(value)) section->accessPointState(*open);
    });
    // Four reports arrive as raw bytes and differ only in the section's method that reads them, so
    // the method is passed as a parameter.
    const auto reportTo = [section](void (VXKJ1ProAPSection::*handler)(const QByteArray&)) {
        return [section, handler](const DeviceValue& value) {
            if (const auto report = valueAs<QByteArray>(value)) (section->*handler)(*report);
        };
    };
    session.on(WifiMessage, reportTo(&VXKJ1ProAPSection::wifiMessage));
    session.on(DeviceList, reportTo(&VXKJ1ProAPSection::deviceListEntry));
    session.on(PeerStatus, reportTo(&VXKJ1ProAPSection::peerStatus));
    session.on(DeviceMacAddress, reportTo(&VXKJ1ProAPSection::macAddress));
}

void Page::versionReplied(const devices::FirmwareVersion& version)
{
    // The KJ1 tells its main and its Bluetooth firmware ("main/bluetooth"), the Pro its main one.
    const QString text = model_->bluetoothVersion ? version.text() : version.part(0);
    // Without a version the label stays as it is and no firmware check is started.
    if (text.isEmpty()) return;
    // The version is kept in the device record because handOn() reads it from there; it is stored
    // before the check is requested for that reason.
    if (const VXUSBDevicePtr& record = device()) record->setVersion(text);
    sVersionValueField_->setText(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), text));
    layoutRows();
    requestUpload();
}

void Page::serialReplied(const QString& serial)
{
    // The serial number line exists on the Pro alone, and an empty serial keeps the text already
    // shown.
    if (SNValueField_ == nullptr || serial.isEmpty()) return;
    SNValue_ = QStringLiteral("%1: %2").arg(VXLocalized("SN"), serial);
    SNValueField_->setText(SNValue_);
    layoutRows();
}

void Page::shotModeReplied(std::int64_t value)
{
    // One reported mode is replaced by another from the model's data. The replacement is also
    // written to the camera, so that the camera and the page agree on the mode then shown.
    if (value == model_->shotModeRewrittenFrom) {
        write(conference::ShotMode, model_->shotModeRewrittenTo);
        value = model_->shotModeRewrittenTo;
    }
    changeCameraMode(value);
}

void Page::shotDirectionReplied(std::int64_t value)
{
    if (value == kPrivacyDirection) {
        changeCameraMode(pages::privacyMode(*model_));
        return;
    }
    // Not private: the shot mode tells which mode the camera is in.
    if (Session* conversation = session()) conversation->read(Burst{{Step{conference::ShotMode}}});
}

void Page::setSensitivityShown(std::int64_t reported)
{
    // The slider has the three steps "Low", "Medium" and "High" (0 to 2). A level the camera
    // reports beyond them (3 and up, which it passes unswapped) is shown the way a slider shows any
    // value past its range: at the nearest end, "High". The camera's own level is not written
    // back; the next choice of the user is.
    const std::int64_t shown = swappedSensitivity(reported);
    sensitivitySlider_->setValue(static_cast<int>(
        std::clamp<std::int64_t>(shown, sensitivitySlider_->minimum(), sensitivitySlider_->maximum())));
}

void Page::cameraEvent(const QByteArray& fields)
{
    // Three bytes are needed, since the value is the third. For example, the bytes 2, 0, 1 select
    // the microphone button.
    if (fields.size() < 3) return;
    const auto code = static_cast<std::uint8_t>(fields.at(0));
    // The conversion to an unsigned byte keeps values from 128 up positive; a plain char may be
    // signed.
    const auto value = static_cast<std::uint8_t>(fields.at(2));
    switch (code) {
        case kBusyEvent:
            if (value == 0) {
                // A repeated busy event finds the progress display already there and adds no
                // second one.
                if (VXProgressHUD::HUDForView(this) == nullptr) VXProgressHUD::showHUDAddedTo(this, true);
            } else {
                VXProgressHUD::hideHUDForView(this, true);
                // The camera may have changed its mode while busy, so the direction is asked for
                // again; its reply leads to privacy or on to the shot mode.
                if (Session* conversation = session()) conversation->read(Burst{{Step{conference::ShotDirection}}});
            }
            break;
        case kMicrophoneEvent:
            muteMicButton_->setSelected(value == 1);
            break;
        case kVideoEvent:
            muteVideoButton_->setSelected(value == 1);
            break;
        case kZoomEvent:
            // The event counts the zoom from 0 and the widget one higher: 0 is shown as 1, 4 as 5.
            if (zoomView_ != nullptr) zoomView_->setCurVal(value + 1);
            break;
        case kSensitivityEvent:
            // Passes through the same swap as a reply, so an event value of 0 is shown as "High".
            setSensitivityShown(value);
            break;
        case kModeEvent:
            changeCameraMode(value);
            break;
        case kShotDirectionEvent:
            // Other directions change nothing here, unlike a direction reply, which then asks for
            // the shot mode.
            if (value == kPrivacyDirection) changeCameraMode(pages::privacyMode(*model_));
            break;
        case kPanoramicEvent:
            panoramicFrameButton_->setSelected(value == 0);
            break;
        default:
            break;
    }
}

// ---- firmware ----

void Page::requestUpload(std::function<void()> completion)
{
    firmwareCheck_->requestUpload(std::move(completion));
}

void Page::firmwareUpgrade()
{
    firmwareCheck_->firmwareUpgrade();
}

void Page::handOn(const std::shared_ptr<VXUpgradeModel>& model)
{
    // No model is passed on as it is; the copy below would dereference it.
    if (model == nullptr) {
        upgradeWithModel(model);
        return;
    }
    // The upgrade window picks the images by comparing the camera's versions with the manifest's.
    auto handed = std::make_shared<VXUpgradeModel>(*model);
    // The versions are entered in a copy, which leaves the firmware check's own model unchanged.
    const QString version = device() != nullptr ? device()->version() : QString();
    if (model_->bluetoothVersion) {
        const QStringList parts = version.split(QLatin1Char('/'));
        // The text "1.2/3.4" gives 1.2 as the main and 3.4 as the Bluetooth version. Without a
        // slash there is just one part, and both fields keep what the model already held.
        if (parts.size() >= 2) {
            handed->cur_kern_Ver = parts.at(0);
            handed->cur_bt_Ver = parts.at(1);
        }
    } else if (!version.isEmpty()) {
        handed->cur_kern_Ver = version;
    }
    upgradeWithModel(handed);
}
