/*
 * Holds what the headset pages share: builders for the controls, the handlers for the headset's
 * replies and the actions that write settings back. A derived page calls the builders it needs and
 * supplies the differences through virtual methods such as timeMinutes(), versionText() and
 * layoutRows(). Replies enter through the handlers set in bindSession(), update a control and,
 * where a text may change size, lay the rows out again. User actions read the controls and go out
 * through sendToDevice(). A control that a page does not build stays null, which the handlers and
 * actions test for.
 */
#include "pages/headset/VXHeadsetPageBase.h"
#include "widgets/rowkit/RowKit.h"

#include "devices/headset/VXESHeadsDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/PageServices.h"
#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/PageFirmwareCheck.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/common/VXNameEditor.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/modal/VXTipPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kRowFontSize = 14;
constexpr int kPopUpHeight = 28;
constexpr int kResetHeight = 36;
constexpr int kUpdateButtonHeight = 24;

} // namespace

VXHeadsetPageBase::VXHeadsetPageBase() = default;
VXHeadsetPageBase::~VXHeadsetPageBase() = default;

VXInputTextField* VXHeadsetPageBase::nameValueField() const
{
    // Null until buildNameEditor() has run; the two getters below follow the same rule, with an
    // empty name in place of null.
    return nameEditor_ != nullptr ? nameEditor_->nameValueField() : nullptr;
}

VXButton* VXHeadsetPageBase::nameButton() const
{
    return nameEditor_ != nullptr ? nameEditor_->editButton() : nullptr;
}

QString VXHeadsetPageBase::btName() const
{
    return nameEditor_ != nullptr ? nameEditor_->name() : QString();
}

std::shared_ptr<VXUpgradeModel> VXHeadsetPageBase::upgradeInfo() const
{
    return firmwareCheck_ != nullptr ? firmwareCheck_->upgradeInfo() : nullptr;
}

// ---- Builders ----

QLabel* VXHeadsetPageBase::sectionTitle(const char* key)
{
    return rowkit::heading(settingView(), VXLocalized(key));
}

QLabel* VXHeadsetPageBase::rowLabel(const QString& text, bool bold)
{
    return rowkit::text(settingView(), bold ? rowkit::Role::SubHeading : rowkit::Role::RowLabel, text);
}

QLabel* VXHeadsetPageBase::infoLine(const QString& text)
{
    return rowkit::text(settingView(), rowkit::Role::Value, text);
}

QWidget* VXHeadsetPageBase::divider()
{
    QWidget* view = rowkit::separator(settingView());
    // Gives the line its starting size, one pixel high and as wide as the column.
    view->resize(columnWidth(), 1);
    return view;
}

VXButton* VXHeadsetPageBase::switchButton(std::function<void()> action)
{
    return rowkit::switchButton(settingView(), std::move(action));
}

void VXHeadsetPageBase::buildNameEditor()
{
    nameEditor_ = new VXNameEditor(settingView());
    VXNameEditor::Rules rules;
    // Asked through the virtual method at each use, so the derived page's limit applies.
    rules.limit = [this] { return nameLimit(); };
    rules.revertsToNameBeforeLimit = true;
    rules.saveOnlyWhenChanged = true;
    nameEditor_->setRules(rules);
    nameEditor_->setConfirmedHandler([this](const QString& name) {
        // The set-name report holds 25 name bytes: a longer name is refused, never cut.
        if (name.toUtf8().size() > kNameBytes) {
            VX_LOG_ERROR("name of %d bytes not sent: the headset takes %d", static_cast<int>(name.toUtf8().size()),
                         kNameBytes);
            VXTipPopUpView* tip = VXTipPopUpView::showTip(VXLocalized(VXNameEditor::kPlaceholderKey));
            if (tip != nullptr) tip->setTitle(VXLocalized(VXNameEditor::kFailedTitleKey));
            // Puts the last known name back, so the field does not show one that the headset never
            // got.
            nameEditor_->showText(nameEditor_->name());
            return;
        }
        // The name is captured by value, so the write does not depend on the handler's argument
        // still existing.
        sendToDevice([name](VXESHeadsDevice& device) { return device.writeToSetName(name); });
    });
    // A name that wraps onto more lines moves every row below it.
    QObject::connect(nameEditor_, &VXNameEditor::heightChanged, this, [this] { layoutRows(); });
    rowkit::relayoutOnRowChanges(settingView(), [this] { layoutRows(); });
}

void VXHeadsetPageBase::buildTimePopUp(const QStringList& options)
{
    timePopUpButton_ = new VXPopUpButton(settingView());
    timePopUpButton_->setFont(VXFont::systemFont(kRowFontSize));
    // The caption goes in front of the options, while itemIndex() is used directly as an index in
    // timeMinutes(). The options must therefore keep the order of that table.
    timePopUpButton_->addItemsWithTitles(QStringList{VXLocalized("StandbyTime")} + options);
    timePopUpButton_->setAction([this](VXPopUpButton*) { handletimePop(); });
    timePopUpButton_->resize(columnWidth(), kPopUpHeight);
}

void VXHeadsetPageBase::buildLanguagePopUp(const char* titleKey, const QStringList& languageKeys)
{
    languagePopUpButton_ = new VXPopUpButton(settingView());
    languagePopUpButton_->setFont(VXFont::systemFont(kRowFontSize));
    // The closed pop-up shows the caption of the label above it.
    QStringList titles{VXLocalized(titleKey)};
    // The names come from the language service by key, in the order given; that order is the
    // language number exchanged with the headset.
    for (const QString& key : languageKeys) titles << services().devices.language->localStringbyKey(key);
    languagePopUpButton_->addItemsWithTitles(titles);
    languagePopUpButton_->setAction([this](VXPopUpButton*) { handleLanguagePop(); });
    languagePopUpButton_->resize(columnWidth(), kPopUpHeight);
}

void VXHeadsetPageBase::buildTalkTime()
{
    // One line each: the value stands beside the title while both fit, else under it.
    timerestTitleTextField_ = rowkit::label(settingView(), QStringLiteral("%1: ").arg(VXLocalized("RemainingTalkTime")),
                                            rowkit::font(rowkit::Role::Value), rowkit::color(rowkit::Role::Value));
    timerestTitleTextField_->adjustSize();
    // Starts empty and is filled by showTalkTime() when the remaining time arrives.
    timeValueTextField_ = rowkit::label(settingView(), QString(), rowkit::font(rowkit::Role::Value),
                                        rowkit::color(rowkit::Role::Heading));
    timeValueTextField_->adjustSize();
}

void VXHeadsetPageBase::buildResetButton()
{
    // The click only opens the question in reset(); nothing is sent until the user confirms.
    resetButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Factory_reset"), [this](VXCommitButton*) { reset(); }, settingView());
    resetButton_->setFont(VXFont::systemFont(kRowFontSize));
    resetButton_->resize(columnWidth(), kResetHeight);
}

void VXHeadsetPageBase::buildUpdateButton()
{
    checkButton_ =
        VXDeviceUpdateButton::buttonWithText(VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); });
    checkButton_->setParent(settingView());
    // The button is as wide as its translated title needs, with half the column as the bound
    // passed in.
    rowkit::fitToTitle(checkButton_, {checkButton_->text()}, kUpdateButtonHeight, columnWidth() / 2);
    // Stays disabled until a version reply with a usable text arrives, since the check has nothing
    // to compare before that.
    checkButton_->setEnabled(false);
}

void VXHeadsetPageBase::buildFirmwareCheck(std::unique_ptr<FirmwareCheckPolicy> policy)
{
    // Takes checkButton_ as it is now, so buildUpdateButton() must run before this. The policy's
    // ownership passes on.
    firmwareCheck_ = pages::attachFirmwareCheck(*this, checkButton_, std::move(policy));
}

// ---- Placement ----

int VXHeadsetPageBase::placeTalkTime()
{
    // The title must already be placed and sized, because the value is positioned from its
    // geometry. Returns the first y below both texts, from which a page can work out its height.
    const QRect title = timerestTitleTextField_->geometry();
    timeValueTextField_->adjustSize();
    // Measured from the fonts and texts, not the widgets' widths, so the result does not depend on
    // how the labels were last sized.
    const qreal need =
        QFontMetricsF(timeValueTextField_->font()).horizontalAdvance(timeValueTextField_->text()) +
        QFontMetricsF(timerestTitleTextField_->font()).horizontalAdvance(timerestTitleTextField_->text()) +
        kTalkTimeRoom;
    talkTimeUnder_ = need > settingView()->width();
    if (talkTimeUnder_) {
        timeValueTextField_->move(title.left(), title.bottom() + 1 + kUnderTitleGap);
    } else {
        // QRect::right() is the last pixel inside, so 1 is added: a title at 40 with a width of
        // 120 ends at 159 and the value starts at 160. The shorter label is centred on the title's
        // height.
        timeValueTextField_->move(title.right() + 1,
                                  title.top() + (title.height() - timeValueTextField_->height()) / 2);
    }
    timeValueTextField_->show();
    // bottom() is also the last row inside, hence the 1 added after the larger of the two is
    // taken.
    return std::max(title.bottom(), timeValueTextField_->geometry().bottom()) + 1;
}

void VXHeadsetPageBase::resizeEvent(QResizeEvent* event)
{
    VXFamilyDetailView::resizeEvent(event);
    layoutRows();
}

// ---- Device exchange ----

void VXHeadsetPageBase::setDevice(const VXUSBDevicePtr& device)
{
    VXFamilyDetailView::setDevice(device);
}

void VXHeadsetPageBase::sendToDevice(std::function<int(VXESHeadsDevice& device)> write)
{
    Session* conversation = session();
    // Without a session the write is dropped, and the control still shows the user's choice.
    if (conversation == nullptr) return;
    // Results are not looked at: a failed write leaves the control as the user set it.
    conversation->send([write = std::move(write)](VXHIDDevice& device) {
        // The session hands over the general device type; one that is not a VXESHeadsDevice gets
        // no write and the result is -1.
        auto* headset = dynamic_cast<VXESHeadsDevice*>(&device);
        return headset != nullptr ? write(*headset) : -1;
    });
}

// Connects each setting's reply to its control. The pages build different sets of controls, so a
// handler whose control may be missing returns or skips it.
void VXHeadsetPageBase::bindSession(Session& session)
{
    using namespace headset;
    using devices::DeviceValue;
    session.onReport([](const QByteArray& report) {
        VX_LOG_DEBUG(QStringLiteral("收到数据:%1").arg(QString::fromLatin1(report.toHex(' '))));
    });
    session.on(Version, [this](const DeviceValue& value) {
        const auto version = devices::valueAs<devices::FirmwareVersion>(value);
        if (!version) return;
        const QString text = versionText(*version);
        // An empty text means the page could not form a version; the old label stays and the
        // update button is not enabled.
        if (text.isEmpty()) return;
        // The record is updated before requestUpload(), so a check that reads the version from it
        // finds the new one.
        if (const VXUSBDevicePtr& record = device()) record->setVersion(text);
        sVersionValueField_->setText(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), text));
        if (checkButton_ != nullptr) {
            // The version reply is what unlocks the button and starts the check; a page without
            // the button does neither.
            checkButton_->setEnabled(true);
            requestUpload();
        }
        layoutRows();
    });
    session.on(RemainingTime, [this](const DeviceValue& value) {
        if (timeValueTextField_ == nullptr) return;
        if (const auto minutes = devices::valueAs<std::int64_t>(value)) showTalkTime(*minutes);
    });
    session.on(SerialNumber, [this](const DeviceValue& value) {
        // A reply without a value is passed on as an empty serial number, so the page's line is
        // still rewritten.
        serialReplied(devices::valueAs<QString>(value).value_or(QString()));
        layoutRows();
    });
    session.on(Name, [this](const DeviceValue& value) {
        if (nameEditor_ == nullptr) return;
        const QString name = devices::valueAs<QString>(value).value_or(QString());
        // setName() stores the name that a refused edit goes back to, and showText() displays it,
        // so both are needed.
        nameEditor_->setName(name);
        nameEditor_->showText(name);
    });
    session.on(timeSetting(), [this](const DeviceValue& value) {
        if (timePopUpButton_ == nullptr) return;
        // A reply without a value becomes -1, which is in no table and so ends at the first option
        // too. With the options 60, 120, 300, 480, 0, a reply of 300 selects index 2 and 240
        // selects index 0.
        const std::int64_t minutes = devices::valueAs<std::int64_t>(value).value_or(-1);
        const std::vector<std::int64_t> options = timeMinutes();
        const auto found = std::find(options.begin(), options.end(), minutes);
        // A value outside the table selects the first option.
        timePopUpButton_->setItemIndex(found != options.end() ? found - options.begin() : 0);
    });
    session.on(Beep, [this](const DeviceValue& value) {
        const auto fields = devices::valueAs<QByteArray>(value);
        // Bytes 1 and 2 are read below, so fewer than three bytes are ignored.
        if (!fields || fields->size() < 3 || broadcastSwitchButton_ == nullptr) return;
        broadcastSwitchButton_->setSelected(static_cast<std::uint8_t>(fields->at(1)) == 1);
        // The cast keeps the byte unsigned: 0xFF becomes 255 and fails the range test, where a
        // signed char would give -1 and pass it.
        const int language = static_cast<std::uint8_t>(fields->at(2));
        // An index outside the seven languages leaves the pop-up as it is.
        if (language < kLanguages) languagePopUpButton_->setItemIndex(language);
    });
    session.on(Monitor, [this](const DeviceValue& value) {
        // A page whose parsesTalkBack() is false leaves the switch as it is, whatever the headset
        // reports.
        if (talkBackButton_ != nullptr && parsesTalkBack())
            talkBackButton_->setSelected(devices::valueAs<bool>(value).value_or(false));
    });
    session.on(TouchStatus, [this](const DeviceValue& value) {
        if (wearTestingButton_ != nullptr)
            wearTestingButton_->setSelected(devices::valueAs<bool>(value).value_or(false));
    });
    // Acknowledgements are only logged; the controls already show what the user chose.
    session.onAcknowledgement(Name, [](const devices::Acknowledgement&) { VX_LOG_DEBUG("Set name success"); });
    session.onAcknowledgement(StandbyTime, [](const devices::Acknowledgement&) { VX_LOG_DEBUG("set time success"); });
}

void VXHeadsetPageBase::showTalkTime(std::int64_t minutes)
{
    timeValueTextField_->setText(displayMinutes(minutes));
    // A longer value may no longer fit beside its title, so the rows are placed again after each
    // new text.
    layoutRows();
}

// ---- Controls ----

void VXHeadsetPageBase::handletimePop()
{
    if (timePopUpButton_ == nullptr) return;
    const qint64 index = timePopUpButton_->itemIndex();
    const std::vector<std::int64_t> options = timeMinutes();
    // The index comes from the pop-up and the table from the page, so it is checked before the
    // lookup.
    if (index < 0 || index >= static_cast<qint64>(options.size())) return;
    const std::int64_t minutes = options[static_cast<std::size_t>(index)];
    const headset::Setting setting = timeSetting();
    // Minutes and setting are copied into the write, so it does not touch the page. An option of 0
    // minutes is sent as 0.
    sendToDevice([minutes, setting](VXESHeadsDevice& device) {
        return setting == headset::ShutDownTime ? device.writeToSetShutDownTime(minutes)
                                                : device.writeToSetStandByTime(minutes);
    });
}

void VXHeadsetPageBase::handleLanguagePop()
{
    if (languagePopUpButton_ == nullptr || broadcastSwitchButton_ == nullptr) return;
    const qint64 language = languagePopUpButton_->itemIndex();
    if (language < 0) return;
    // One command carries both the switch and the language, so changing the language also sends
    // the current switch state; otherwise it could turn the prompts on or off.
    const bool on = broadcastSwitchButton_->selected();
    sendToDevice([on, language](VXESHeadsDevice& device) { return device.writeToSetBeep(on, language); });
}

void VXHeadsetPageBase::broadcastSwitchAction()
{
    if (broadcastSwitchButton_ == nullptr || languagePopUpButton_ == nullptr) return;
    // The new state is shown first, then read back and sent; the headset's answer is not waited
    // for.
    broadcastSwitchButton_->setSelected(!broadcastSwitchButton_->selected());
    const bool on = broadcastSwitchButton_->selected();
    // The language stays as chosen; before any is known the first one goes.
    const qint64 language = std::max<qint64>(0, languagePopUpButton_->itemIndex());
    // The same command as in handleLanguagePop(), so the language goes along unchanged.
    sendToDevice([on, language](VXESHeadsDevice& device) { return device.writeToSetBeep(on, language); });
}

void VXHeadsetPageBase::talkBackAction()
{
    if (talkBackButton_ == nullptr) return;
    // Toggled here and sent as the new state, as with the voice prompt switch.
    talkBackButton_->setSelected(!talkBackButton_->selected());
    const bool on = talkBackButton_->selected();
    sendToDevice([on](VXESHeadsDevice& device) { return device.writeToSetMonitor(on); });
}

void VXHeadsetPageBase::wearTestingAction()
{
    if (wearTestingButton_ == nullptr) return;
    wearTestingButton_->setSelected(!wearTestingButton_->selected());
    const bool on = wearTestingButton_->selected();
    sendToDevice([on](VXESHeadsDevice& device) { return device.writeToSetTouchStatusWithWear(on, false); });
}

void VXHeadsetPageBase::reset()
{
    // The answer comes later, when the page may be gone; the QPointer is then null and nothing is
    // sent.
    QPointer<VXHeadsetPageBase> self(this);
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoreFactorySettingsTips"),
                           {VXLocalized("Cancel"), VXLocalized("Continue")},
                           [self](qint64 index) {
                               // The index follows the button list: 0 is Cancel, 1 is Continue.
                               if (self != nullptr && index != 0)
                                   self->sendToDevice([](VXESHeadsDevice& device) { return device.writeToReset(); });
                           })
        ->closesWith(this);
}

// ---- Firmware ----

void VXHeadsetPageBase::requestUpload(std::function<void()> completion)
{
    // Does nothing on a page without a firmware check, and the completion is then not called.
    if (firmwareCheck_ != nullptr) firmwareCheck_->requestUpload(std::move(completion));
}

void VXHeadsetPageBase::firmwareUpgrade()
{
    // The update button's click ends here; the check object decides what happens next.
    if (firmwareCheck_ != nullptr) firmwareCheck_->firmwareUpgrade();
}
