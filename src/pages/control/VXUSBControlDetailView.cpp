/*
 * Shows a control button's settings and carries out its key reports. The page queries the knob in
 * one burst, and the handlers of bindSession() bring the replies into the controls; user changes
 * go back through the same session. The button setting travels as four bytes (mode, turn, press,
 * pressed turn), which buttonSettingReply() reads and writeButtonSetting() builds, so the two must
 * keep the same layout and press offset. Mute and unmute keys leave the main thread through a
 * serial queue shared by the pages.
 */
#include "pages/control/VXUSBControlDetailView.h"
#include "widgets/rowkit/RowKit.h"

#include "devices/control/VXUSBControllerDevice.h"
#include "devices/report/ByteOrder.h"
#include "foundation/audio/VXAudioMixer.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/PageServices.h"
#include "pages/common/PageFirmwareCheck.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/control/ControlButtonCheckPolicy.h"
#include "pages/control/ControlKeyReceivers.h"
#include "pages/control/VXUSBControlPopBtnView.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXPlainLabel.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/progress/VXProgressHUD.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

using controlbutton::Setting;

constexpr int kMargin = 28;
constexpr int kFirstTop = 24;
constexpr int kRowGap = 16;
constexpr int kLabelToPopUp = 8;
constexpr int kSeparatorToButtonTitle = 10;
constexpr int kAboveReset = 40;
constexpr int kBelowReset = 24;
constexpr int kBottomMargin = 40;
constexpr int kPopUpHeight = 28;
constexpr int kResetHeight = 36;
constexpr int kUpdateHeight = 24;
constexpr QSize kSwitchSize{32, 16};

// The knob's modes and the codes its selectors offer (the lists after their empty title entry).
constexpr std::int64_t kConferenceMode = 0;
constexpr std::int64_t kMusicMode = 1;
constexpr std::int64_t kCustomMode = 2;
// Valid codes are 0 and 1, for the plain turn and the pressed turn alike.
constexpr std::int64_t kTurnCodes = 2;      // 0 volume, 1 previous/next
constexpr std::int64_t kFirstPressCode = 2; // 2 speaker mute, 3 microphone mute, 4 play/pause
constexpr std::int64_t kPressCodes = 3;

// What the three selectors show for a mode. The fields are selector indexes from 0; only the press
// index differs from the knob's code.
struct Preset {
    std::int64_t spin;
    std::int64_t press; // index in the press list (code − 2)
    std::int64_t spinAndPress;
};
// Turn changes the volume, press index 1 is code 3 (microphone mute), and the pressed turn goes to
// the previous or next track.
constexpr Preset kConferencePreset{0, 1, 1};
// As in the conference mode, but press index 2 is code 4 (play/pause).
constexpr Preset kMusicPreset{0, 2, 1};
// The starting choice when the user picks the custom mode. A reply from the knob in that mode
// brings its own three values instead.
constexpr Preset kCustomPreset{0, 0, 0};

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    return new VXPlainLabel(text, VXFont::boldSystemFont(16), VXColor::colorWithHex(0x000000, 0.85f), parent);
}

QLabel* rowLabel(const QString& text, QWidget* parent)
{
    return new VXPlainLabel(text, VXFont::systemFont(14), VXColor::colorWithHex(0x000000, 0.65f), parent);
}

VXButton* imageSwitch(VXButton::Action action, QWidget* parent)
{
    return VXButton::switchWithImage(VXImage::imageNamed(QStringLiteral("switch_off"), QSizeF(kSwitchSize)),
                                     VXImage::imageNamed(QStringLiteral("switch_on"), QSizeF(kSwitchSize)),
                                     std::move(action), parent);
}

int lineHeight(const QLabel* label)
{
    return QFontMetrics(label->font()).height();
}

} // namespace

VXUSBControlDetailView::VXUSBControlDetailView() = default;

VXUSBControlDetailView::~VXUSBControlDetailView()
{
    // The list holds weak pointers, so a page that goes would not dangle there; removing it here
    // takes the entry out at once instead of at the next add or remove.
    ControlKeyReceivers::remove(this);
}

// The queue is looked up by its label, not held by the page, so pages with the same label share
// one order of work and a page may go while its work is still queued.
std::shared_ptr<platform::DispatchQueue> VXUSBControlDetailView::volumeQueue()
{
    return platform::DispatchQueue::sharedSerial(QString::fromLatin1(kVolumeQueueLabel));
}

// Null without a device and also when the device is of another class, so callers test the result.
std::shared_ptr<VXUSBControllerDevice> VXUSBControlDetailView::controller() const
{
    return std::dynamic_pointer_cast<VXUSBControllerDevice>(device());
}

void VXUSBControlDetailView::loadViews()
{
    QWidget* column = settingView();
    personalTitle_ = sectionTitle(VXLocalized("Personalization"), column);
    modeLabel_ = rowLabel(VXLocalized("ButtonModeSetting"), column);
    personalPopUpButton_ = new VXPopUpButton(column);
    personalPopUpButton_->setFont(VXFont::systemFont(14));
    personalPopUpButton_->addItemsWithTitles({VXLocalized("ButtonModeSetting"), VXLocalized("ConferenceMode"),
                                              VXLocalized("MusicMode"), VXLocalized("CustomMode")});
    // The item index is used directly as the mode code, so the titles after the first entry must
    // stay in the order conference (0), music (1), custom (2).
    personalPopUpButton_->setAction([this](VXPopUpButton* sender) { handleModePop(sender); });
    separators_[0] = rowkit::separator(column);

    modeBtnView_ = new VXUSBControlPopBtnView(column);
    const QStringList turn{QString(), VXLocalized("VolumeUpDown"), VXLocalized("PreviousNext")};
    // The turn and the pressed turn offer the same two actions, so both selectors share one list.
    // Titles stand in code order after the empty entry; a new action needs its place here and a
    // larger code count above.
    modeBtnView_->setSpinTitles(turn);
    modeBtnView_->setPressTitles(
        {QString(), VXLocalized("SpeakerMuteUnmute"), VXLocalized("MicMuteUnmute"), VXLocalized("PlayPause")});
    modeBtnView_->setSpinAndPressTitles(turn);
    // The three reported indexes are ignored because writeButtonSetting() reads the selectors
    // itself. The mode is read when the user saves, not when the handler is set.
    modeBtnView_->setSaveValue(
        [this](std::int64_t, std::int64_t, std::int64_t) { writeButtonSetting(personalPopUpButton_->itemIndex()); });
    separators_[1] = rowkit::separator(column);

    ledTitle_ = sectionTitle(VXLocalized("LED"), column);
    ledLabel_ = rowLabel(VXLocalized("DoaOnOff"), column);
    lightButton_ = imageSwitch([this](VXButton* sender) { lightChecked(sender); }, column);
    separators_[2] = rowkit::separator(column);

    buttonTitle_ = sectionTitle(VXLocalized("Button"), column);
    buttonLabel_ = rowLabel(VXLocalized("Enable_or_disable_button_functions"), column);
    keyFunctionButton_ = imageSwitch([this](VXButton* sender) { keyFunctioChecked(sender); }, column);
    resetButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Factory_reset"), [this](VXCommitButton*) { reset(); }, column);
    resetButton_->setFont(VXFont::systemFont(14));
    separators_[3] = rowkit::separator(column);

    firmwareTitle_ = sectionTitle(VXLocalized("Firmware_update"), column);
    checkButton_ = VXDeviceUpdateButton::buttonWithText(
        VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); }, column);
    versionValueField_ =
        rowLabel(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")), column);

    auto policy = std::make_unique<ControlButtonCheckPolicy>();
    // The plain pointer is taken before the move, which leaves `policy` empty. The page needs it
    // later to switch the progress overlay, while ownership goes to the firmware check.
    checkPolicy_ = policy.get();
    firmwareCheck_ = pages::attachFirmwareCheck(*this, checkButton_, std::move(policy));
    // Runs after the last control exists, since the layout uses all of them and tests only the
    // first for null.
    layoutColumn();
    rowkit::relayoutOnRowChanges(settingView(), [this] { layoutColumn(); });
}

void VXUSBControlDetailView::resizeEvent(QResizeEvent* event)
{
    VXDeviceDetailView::resizeEvent(event);
    layoutColumn();
}

void VXUSBControlDetailView::layoutColumn()
{
    // A resize can arrive before loadViews() has made the controls; there is nothing to place
    // then.
    if (personalTitle_ == nullptr) {
        return;
    }
    const int width = kSettingWidth;
    const int rowWidth = width - 2 * kMargin;
    // Texts wrap within their room (beside a switch or the update button: left of it, the control
    // on their first line) and the rows below move down; nothing shrinks.
    for (QLabel* label : {personalTitle_, modeLabel_, ledTitle_, ledLabel_, buttonTitle_, buttonLabel_, firmwareTitle_,
                          versionValueField_}) {
        label->setWordWrap(true);
        label->resize(label->width(), lineHeight(label));
    }
    const QSize updateSize(static_cast<int>(checkButton_->titleSize().width()) + 20, kUpdateHeight);
    // The button takes its title's width plus 20, but at most half the row, so a long translation
    // leaves room for the section title. It must be sized before the column is built, because the
    // title's trailing room is taken from its width.
    checkButton_->resize(std::min(updateSize.width(), rowWidth / 2), updateSize.height());
    lightButton_->resize(kSwitchSize);
    keyFunctionButton_->resize(kSwitchSize);
    using Row = rowkit::Column::Row;
    // Rows run from top to bottom, each with the gap above it. The mode panel is set out by the
    // margin that the other rows keep, and a switch reserves its width plus 8, 32 + 8 = 40, beside
    // its label.
    const rowkit::Column column({
        {personalTitle_, kFirstTop},
        {modeLabel_, kRowGap},
        {personalPopUpButton_, kLabelToPopUp, kPopUpHeight},
        {separators_[0], kRowGap, 1},
        {.widget = modeBtnView_, .gap = kRowGap, .height = modeBtnView_->contentHeight(), .outset = kMargin},
        {separators_[1], kRowGap, 1},
        {ledTitle_, kRowGap},
        Row{.widget = ledLabel_, .gap = kRowGap, .trailing = lightButton_, .trailingRoom = kSwitchSize.width() + 8},
        {separators_[2], kRowGap, 1},
        {buttonTitle_, kSeparatorToButtonTitle},
        Row{.widget = buttonLabel_,
            .gap = kRowGap,
            .trailing = keyFunctionButton_,
            .trailingRoom = kSwitchSize.width() + 8},
        {resetButton_, kAboveReset, kResetHeight},
        {separators_[3], kBelowReset, 1},
        Row{.widget = firmwareTitle_,
            .gap = kRowGap,
            .trailing = checkButton_,
            .trailingRoom = checkButton_->width() + 4},
        {versionValueField_, kRowGap},
    });
    // The view grows to fit the rows but is not made shorter than it already is, so a taller
    // height given from outside stays.
    const int top = column.layout(kMargin, 0, rowWidth) + kBottomMargin;
    settingView()->resize(width, std::max(settingView()->height(), top));
}

void VXUSBControlDetailView::setDevice(const VXUSBDevicePtr& device)
{
    // The base class takes the device first, because the receivers list compares pages by
    // device(). A null device adds no entry.
    VXDeviceDetailView::setDevice(device);
    if (device) {
        ControlKeyReceivers::add(this);
    }
}

// Lists the queries that fill the page. The first step is a write of 1, and the light query
// carries the selector byte 1, the same byte lightChecked() puts before the new state.
VXUSBControlDetailView::Burst VXUSBControlDetailView::readBurst() const
{
    // Back to back: the knob takes them without pauses.
    return Burst::paced(0, {
                               Step::write(controlbutton::NoticeSoftPhone, 1),
                               {controlbutton::Light, report::byte(1)},
                               {controlbutton::ButtonFunction},
                               {controlbutton::Version},
                               {controlbutton::CurrentSoftPhone},
                               {controlbutton::RoomButton},
                               {controlbutton::ButtonSetting},
                           });
}

// Connects the replies to the controls. A button setting or version that cannot be read as its
// expected type is dropped and leaves the controls alone, whereas an unreadable light or
// button-function value shows its switch as off.
void VXUSBControlDetailView::bindSession(Session& session)
{
    session.onReport([](const QByteArray& report) {
        VX_LOG_DEBUG(QStringLiteral("收到数据:%1").arg(QString::fromLatin1(report.toHex(' '))));
    });
    session.on(controlbutton::ButtonSetting, [this](const devices::DeviceValue& value) {
        if (const auto fields = devices::valueAs<QByteArray>(value)) {
            buttonSettingReply(*fields);
        }
    });
    session.on(controlbutton::KeyEvent, [this](const devices::DeviceValue& value) {
        const auto fields = devices::valueAs<QByteArray>(value);
        // Bytes 9 and 10 of the report: the key and the soft-phone code.
        if (!fields || fields->size() < 4 || !ControlKeyReceivers::isReceiver(this)) {
            return;
        }
        keyOpertaionWithCode(static_cast<std::uint8_t>(fields->at(2)), static_cast<std::uint8_t>(fields->at(3)));
    });
    session.on(controlbutton::ButtonFunction, [this](const devices::DeviceValue& value) {
        keyFunctionButton_->setSelected(devices::valueAs<bool>(value).value_or(false));
    });
    session.on(controlbutton::Light, [this](const devices::DeviceValue& value) {
        const auto light = devices::valueAs<devices::SelectorFlag>(value);
        lightButton_->setSelected(light && light->on);
    });
    session.on(controlbutton::Version, [this](const devices::DeviceValue& value) {
        if (const auto version = devices::valueAs<devices::FirmwareVersion>(value)) {
            versionReply(version->part(0));
        }
    });
    session.onAcknowledgement(controlbutton::Restore, [this](const devices::Acknowledgement& answer) {
        if (answer.status == kRestoreDone) {
            restoreDone();
        }
    });
}

// Shows the knob's mode and actions. Custom-mode bytes 2, 1, 4, 0 give turn index 1
// (previous/next), press index 4 - 2 = 2 (play/pause) and pressed turn 0 (volume). For the
// conference and music modes the last three bytes are ignored in favour of the presets. An unknown
// mode or action returns before any control changes.
void VXUSBControlDetailView::buttonSettingReply(const QByteArray& fields)
{
    if (fields.size() < 4) {
        return;
    }
    const auto byteAt = [&fields](int index) {
        // Widened from unsigned, so a byte of 0x80 or more does not turn negative.
        return static_cast<std::int64_t>(static_cast<std::uint8_t>(fields[index]));
    };
    const std::int64_t mode = byteAt(0);
    // The mode goes on the record for the mute sync, as the mute watch keeps it.
    if (const auto knob = controller()) {
        knob->setMode(mode);
    }
    Preset preset{};
    if (mode == kConferenceMode) {
        preset = kConferencePreset;
    } else if (mode == kMusicMode) {
        preset = kMusicPreset;
    } else if (mode == kCustomMode) {
        // A press code of 0 or 1 becomes a negative index here, which is why the check below tests
        // the press for both ends and the two turns only for the upper one.
        preset = {byteAt(1), byteAt(2) - kFirstPressCode, byteAt(3)};
        const bool known = preset.spin < kTurnCodes && preset.press >= 0 && preset.press < kPressCodes &&
                           preset.spinAndPress < kTurnCodes;
        if (!known) {
            VX_LOG_ERROR("control button: unknown actions %lld, %lld, %lld in the custom mode",
                         static_cast<long long>(byteAt(1)), static_cast<long long>(byteAt(2)),
                         static_cast<long long>(byteAt(3)));
            return;
        }
    } else {
        VX_LOG_ERROR("control button: unknown mode %lld", static_cast<long long>(mode));
        return;
    }
    personalPopUpButton_->setItemIndex(mode);
    // The selectors can be changed in the custom mode alone; in the others they only show what the
    // mode does.
    modeBtnView_->setBtnEnable(mode == kCustomMode);
    modeBtnView_->setSpinIndex(preset.spin);
    modeBtnView_->setPressIndex(preset.press);
    modeBtnView_->setSpinAndPressIndex(preset.spinAndPress);
}

void VXUSBControlDetailView::versionReply(const QString& version)
{
    versionValueField_->setText(QStringLiteral("%1:%2").arg(VXLocalized("SoftwareVersion"), version));
    checkButton_->setEnabled(true);
    if (const VXUSBDevicePtr& record = device()) {
        // Stored before the check is requested, since the check weighs the manifest against the
        // knob's version.
        record->setVersion(version);
    }
    requestUpload();
}

void VXUSBControlDetailView::requestUpload()
{
    // One policy serves both the silent check and the click, so each path sets the flag anew;
    // otherwise the silent check would keep the overlay setting of an earlier click.
    checkPolicy_->setShowsProgress(false);
    firmwareCheck_->requestUpload();
}

void VXUSBControlDetailView::firmwareUpgrade()
{
    checkPolicy_->setShowsProgress(true);
    firmwareCheck_->firmwareUpgrade();
}

// Puts a mode's preset into the selectors and opens them for the custom mode only. It sends
// nothing; handleModePop() does the writing afterwards.
void VXUSBControlDetailView::modeSwitch(std::int64_t mode)
{
    const Preset& preset = mode == kConferenceMode ? kConferencePreset
                           : mode == kMusicMode    ? kMusicPreset
                                                   : kCustomPreset;
    modeBtnView_->setSpinIndex(preset.spin);
    modeBtnView_->setPressIndex(preset.press);
    modeBtnView_->setSpinAndPressIndex(preset.spinAndPress);
    const bool custom = mode == kCustomMode;
    modeBtnView_->setSpinEnable(custom);
    modeBtnView_->setPressEnable(custom);
    modeBtnView_->setSpinAndPressEnable(custom);
}

void VXUSBControlDetailView::handleModePop(VXPopUpButton* sender)
{
    const std::int64_t mode = sender->itemIndex();
    // The selectors must be filled first, because the write reads them. Choosing music mode sets
    // indexes 0, 2 and 1 and so sends the bytes 1, 0, 4, 1; in the other order the new mode would
    // go out with the old actions.
    modeSwitch(mode);
    writeButtonSetting(mode);
}

void VXUSBControlDetailView::writeButtonSetting(std::int64_t mode)
{
    if (session() == nullptr) {
        return;
    }
    // The reverse of buttonSettingReply(): mode, turn, press with the offset of 2 put back,
    // pressed turn.
    const QByteArray setting = report::byte(mode) + report::byte(modeBtnView_->spinIndex()) +
                               report::byte(modeBtnView_->pressIndex() + kFirstPressCode) +
                               report::byte(modeBtnView_->spinAndPressIndex());
    // Fire and forget: the knob's acknowledgement is not looked at.
    session()->setData(controlbutton::ButtonSetting, setting);
}

void VXUSBControlDetailView::lightChecked(VXButton* sender)
{
    // The switch flips at once, without waiting for the knob, and the payload below reads the new
    // state. Turning the light on sends 1, 1 and turning it off sends 1, 0. A later light reply
    // sets the switch to what the knob reports.
    sender->setSelected(!sender->selected());
    if (session() != nullptr) {
        session()->setData(controlbutton::Light, report::byte(1) + report::flag(sender->selected()));
    }
}

void VXUSBControlDetailView::keyFunctioChecked(VXButton* sender)
{
    sender->setSelected(!sender->selected());
    if (session() != nullptr) {
        session()->set(controlbutton::ButtonFunction, sender->selected() ? 1 : 0);
    }
}

// Asks first, then sends the restore action and covers the page with the progress overlay. The
// overlay is taken away in restoreDone(), once the knob acknowledges with the done status.
void VXUSBControlDetailView::reset()
{
    QPointer<VXUSBControlDetailView> self(this);
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoreFactorySettingsTips"),
                           {VXLocalized("Cancel"), VXLocalized("OK")},
                           [self](qint64 index) {
                               // The alert may answer after the page has gone, so the weak pointer
                               // is tested before anything else. Index 0 is Cancel here.
                               if (self == nullptr || index == 0) {
                                   return;
                               }
                               if (self->session() != nullptr) {
                                   self->session()->action(controlbutton::Restore);
                               }
                               VXProgressHUD::showHUDAddedTo(self, true);
                           })
        ->closesWith(this);
}

// Ends what reset() began: the overlay goes before the notice appears, and the settings are read
// again only after the user confirms, since the controls still show the values from before the
// restore.
void VXUSBControlDetailView::restoreDone()
{
    VXProgressHUD::hideHUDForView(this, true);
    QPointer<VXUSBControlDetailView> self(this);
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoredFactorySettingsFinished"),
                           {VXLocalized("OK")},
                           [self](qint64 index) {
                               // This alert has a single button, so index 0 means OK, unlike in
                               // reset().
                               if (self != nullptr && index == 0) {
                                   self->reloadSettings();
                               }
                           })
        ->closesWith(this);
}

// Mutes or unmutes by setting every input's volume twice. Mute goes to kUnmutedVolume and then 0,
// unmute to 0 and then kUnmutedVolume; the second value is the one that stays. Other key codes
// return before anything is queued.
void VXUSBControlDetailView::keyOpertaionWithCode(std::uint8_t code, std::int64_t softPhoneCode)
{
    (void)softPhoneCode;
    float first = 0.0f;
    float second = 0.0f;
    if (code == kMuteKeyCode) {
        first = kUnmutedVolume;
    } else if (code == kUnmuteKeyCode) {
        second = kUnmutedVolume;
    } else {
        return;
    }
    VX_LOG_INFO("control button key %u: %s every microphone", unsigned(code), code == kMuteKeyCode ? "mute" : "unmute");
    // Fetched here on the main thread and captured by value. The queued work uses no member of the
    // page, so it can finish after the page has gone.
    std::shared_ptr<platform::Clock> clock = services().devices.platform.clock.get();
    // One serial queue for every knob's sequences: a mute and an unmute in quick succession end in
    // the order they came. Never the audio server's own thread, never the main thread.
    volumeQueue()->async([clock, first, second] {
        VXAudioMixer::setAllInputDeviceVolume(first);
        // The pause holds the serial queue, so a following key's sequence cannot slip in between
        // the two steps.
        clock->sleepMs(kVolumeStepPauseMs);
        VXAudioMixer::setAllInputDeviceVolume(second);
    });
}
