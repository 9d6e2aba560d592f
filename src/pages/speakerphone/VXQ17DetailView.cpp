#include "pages/speakerphone/VXQ17DetailView.h"
#include "foundation/log/VXLogger.h"
#include "widgets/rowkit/RowKit.h"

#include "devices/report/ByteOrder.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/PageFirmwareCheck.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/speakerphone/SpeakerphoneCheckPolicy.h"
#include "pages/speakerphone/SpeakerphoneModels.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPopoverLabel.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHeadingHeight = 22;
constexpr int kRowHeight = 20;
constexpr int kUpdateButtonHeight = 24;

// The version shown until the device tells its own (the same in every language).
const QString kPlaceholderVersion = QStringLiteral("0.0.0");

QString minutesItem(int minutes)
{
    return VXLocalizedCount(minutes, "Minute", "Minutes");
}

} // namespace

VXQ17DetailView::VXQ17DetailView() = default;
VXQ17DetailView::~VXQ17DetailView() = default;

VXInputTextField* VXQ17DetailView::nameValueField() const
{
    return nameEditor_->nameValueField();
}

std::shared_ptr<VXUpgradeModel> VXQ17DetailView::upgradeInfo() const
{
    return firmwareCheck_ != nullptr ? firmwareCheck_->upgradeInfo() : nullptr;
}

// ---- Layout ----

QLabel* VXQ17DetailView::heading(const char* key)
{
    QLabel* label = rowkit::heading(settingView(), VXLocalized(key));
    label->resize(label->width(), kHeadingHeight);
    return label;
}

QLabel* VXQ17DetailView::rowLabel(const QString& text, QWidget* parent)
{
    QLabel* label = rowkit::rowLabel(parent != nullptr ? parent : settingView(), text);
    label->resize(label->width(), kRowHeight);
    return label;
}

QLabel* VXQ17DetailView::line(const QString& text)
{
    QLabel* label = rowkit::text(settingView(), rowkit::Role::Value, text);
    label->resize(label->width(), kRowHeight);
    return label;
}

QWidget* VXQ17DetailView::separator()
{
    return rowkit::separator(settingView());
}

QWidget* VXQ17DetailView::switchRow(const char* key, VXButton*& button, std::function<void()> action,
                                    const char* tipKey)
{
    button = rowkit::switchButton(settingView(), std::move(action));
    QLabel* label = nullptr;
    if (tipKey != nullptr) {
        auto* hinted = new VXPopoverLabel(settingView());
        hinted->setText(VXLocalized(key));
        hinted->setFont(rowkit::font(rowkit::Role::RowLabel));
        QPalette palette = hinted->palette();
        palette.setColor(QPalette::WindowText, rowkit::color(rowkit::Role::RowLabel));
        hinted->setPalette(palette);
        hinted->setToolTips(VXLocalized(tipKey));
        label = hinted;
    } else {
        label = rowLabel(VXLocalized(key));
    }
    return new rowkit::TrailingRow(label, button, kRowHeight, settingView());
}

QWidget* VXQ17DetailView::gainBlock(int scaleGap, bool ticks)
{
    gainSlider_ = rowkit::slider(nullptr, kGainMinimum, kGainMaximum);
    if (ticks) {
        gainSlider_->setNumberOfTickMarks(kGainMaximum - kGainMinimum + 1);
        gainSlider_->setAllowsTickMarkValuesOnly(true);
    }
    QObject::connect(gainSlider_, &VXSlider::userValueChanged, this, [this](int value) { slider(value); });
    gainValueField_ = rowkit::valueBox(nullptr);
    gainSlider_->setValueTextField(gainValueField_);
    std::vector<QLabel*> scale;
    for (const char* mark : {"-3", "0", "3"}) {
        scale.push_back(rowkit::text(nullptr, rowkit::Role::Note, QString::fromLatin1(mark)));
    }
    return new rowkit::SliderBlock(gainSlider_, gainValueField_, std::move(scale), scaleGap, kScaleOutset,
                                   settingView());
}

QWidget* VXQ17DetailView::firmwareHeading(const char* key)
{
    QLabel* title = heading(key);
    checkButton_ =
        VXDeviceUpdateButton::buttonWithText(VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); });
    rowkit::fitToTitle(checkButton_, {checkButton_->text()}, kUpdateButtonHeight, kSettingWidth / 2 - kMargin);
    return new rowkit::TrailingRow(title, checkButton_, kUpdateButtonHeight, settingView());
}

void VXQ17DetailView::loadViews()
{
    nameEditor_ = new VXNameEditor(settingView());
    nameEditor_->setRules(nameRules());
    nameEditor_->setConfirmedHandler([this](const QString& typed) { writeName(nameToSend(typed)); });
    QObject::connect(nameEditor_, &VXNameEditor::heightChanged, this, [this] { layoutRows(); });

    timePopUpButton_ = new VXPopUpButton(settingView());
    timePopUpButton_->setFont(rowkit::font(rowkit::Role::RowLabel));
    timePopUpButton_->addItemWithTitle(VXLocalized("StandbyTime"));
    timePopUpButton_->addItemsWithTitles(
        {minutesItem(30), minutesItem(60), minutesItem(120), QStringLiteral("%1").arg(VXLocalized(neverStandbyKey()))});
    timePopUpButton_->setAction([this](VXPopUpButton*) { handletimePop(); });
    timePopUpButton_->resize(timePopUpButton_->width(), 28);

    lightRow_ = makeLightRow();
    btSwitchRow_ = switchRow("BluetoothSwitch", btSwitchButton_, [this] { btSwitchChecked(); });
    soundRow_ = switchRow("ButtonTone", soundButton_, [this] { soundChecked(); });
    noiseRow_ = switchRow("Voice_AI", noiseButton_, [this] { noiseChecked(); });
    btConnectedRow_ = switchRow("BluetoothReconnect", btConnectedButton_, [this] { btReconnected(); });

    resetButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Factory_reset"), [this](VXCommitButton*) { reset(); }, settingView());
    resetButton_->setFont(rowkit::font(rowkit::Role::RowLabel));
    resetButton_->resize(resetButton_->width(), 36);

    sVersionValueField_ = line(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), kPlaceholderVersion));

    column_.setRows(arrangement());
    // A page without an update button checks no firmware.
    if (checkButton_ != nullptr) setUpFirmwareCheck();

    // Controls the arrangement does not name are not part of this model's page.
    for (QWidget* control : {static_cast<QWidget*>(nameEditor_), static_cast<QWidget*>(timePopUpButton_), lightRow_,
                             btSwitchRow_, soundRow_, noiseRow_, btConnectedRow_, static_cast<QWidget*>(resetButton_),
                             static_cast<QWidget*>(sVersionValueField_)}) {
        if (!column_.contains(control)) control->hide();
    }
    layoutRows();
    rowkit::relayoutOnRowChanges(settingView(), [this] { layoutRows(); });
}

void VXQ17DetailView::setUpFirmwareCheck()
{
    firmwareCheck_ = pages::attachFirmwareCheck(*this, checkButton_, makeCheckPolicy(),
                                                [this](const VXUSBDevice&) { return checkedVersion(); });
    checkButton_->setEnabled(checkButtonStartsEnabled());
}

std::vector<VXQ17DetailView::Row> VXQ17DetailView::arrangement()
{
    return {
        {heading("Bluetooth_name"), 24},
        {nameEditor_, 16},
        {separator(), 24},
        {heading("StandbyTime"), 16},
        {timePopUpButton_, 16},
        {separator(), 16},
        {heading("Lighting"), 16},
        {lightRow_, 10},
        {separator(), 16},
        {heading("Switch"), 16},
        {btSwitchRow_, 16},
        {soundRow_, 16},
        {noiseRow_, 16},
        {btConnectedRow_, 16},
        {separator(), 16},
        {heading("MicrophonePickup"), 16},
        {rowLabel(VXLocalized("Microphone_gain")), 16},
        {gainBlock(8), 12 - rowkit::SliderBlock::kRise, 0, kScaleOutset},
        {resetButton_, 40},
        {separator(), 24},
        {firmwareHeading("Firmware_update"), 16},
        // The version line sits 16 below the heading, not below the taller update button.
        {sVersionValueField_, 16 - (kUpdateButtonHeight - kHeadingHeight) / 2},
    };
}

void VXQ17DetailView::layoutRows()
{
    const int bottom = column_.layout(kMargin, 0, kSettingWidth - 2 * kMargin);
    settingView()->resize(kSettingWidth, std::max(settingView()->height(), bottom + bottomSpace()));
    settingView()->setMinimumHeight(bottom + bottomSpace());
}

// ---- Device exchange ----

VXQ17DetailView::Burst VXQ17DetailView::readBurst() const
{
    using namespace speakerphone;
    // Twelve reads in a row: the full models take them without a pause.
    return Burst::paced(0, {
                               {Name},
                               {Light, report::byte(0)},
                               {StandbyTime},
                               {Sound, report::byte(kButtonToneSound)},
                               {NoiseReduction},
                               {GainLevel},
                               {BatteryAndMicStatus},
                               {PickupPattern},
                               {SerialNumber},
                               {BluetoothSwitch},
                               {Version},
                               {Uuid},
                           });
}

void VXQ17DetailView::setDevice(const VXUSBDevicePtr& device)
{
    VXFamilyDetailView::setDevice(device);
    if (auto record = speakerphone()) record->setDisplayUpgradeTime(kUpgradeMinutes);
}

std::shared_ptr<VXSPKDevice> VXQ17DetailView::speakerphone() const
{
    return std::dynamic_pointer_cast<VXSPKDevice>(device());
}

void VXQ17DetailView::sendToDevice(std::function<int(VXSPKDevice& device)> write)
{
    Session* conversation = session();
    if (conversation == nullptr) return;
    // Results are not looked at: a failed write leaves the control as the user set it.
    conversation->send([write = std::move(write)](VXHIDDevice& device) {
        auto* speaker = dynamic_cast<VXSPKDevice*>(&device);
        return speaker != nullptr ? write(*speaker) : -1;
    });
}

void VXQ17DetailView::bindSession(Session& session)
{
    using namespace speakerphone;
    using devices::DeviceValue;
    session.on(Name, [this](const DeviceValue& value) {
        if (const auto piece = devices::valueAs<devices::TextPiece>(value)) nameReplied(*piece);
    });
    session.on(SerialNumber, [this](const DeviceValue& value) {
        if (const auto piece = devices::valueAs<devices::TextPiece>(value)) serialReplied(*piece);
    });
    session.on(NoiseReduction, [this](const DeviceValue& value) {
        noiseButton_->setSelected(devices::valueAs<bool>(value).value_or(false));
    });
    session.on(StandbyTime, [this](const DeviceValue& value) {
        const std::int64_t minutes = devices::valueAs<std::int64_t>(value).value_or(0);
        const auto* found = std::find(std::begin(kStandbyMinutes), std::end(kStandbyMinutes) - 1, minutes);
        // Any value that is not one of the three times means "never".
        timePopUpButton_->setItemIndex(found - std::begin(kStandbyMinutes));
    });
    session.on(Version, [this](const DeviceValue& value) {
        if (const auto version = devices::valueAs<devices::FirmwareVersion>(value)) versionValueReplied(*version);
    });
    session.on(Sound, [this](const DeviceValue& value) {
        const auto sound = devices::valueAs<devices::SelectorFlag>(value);
        if (sound && sound->selector == kButtonToneSound) soundButton_->setSelected(sound->on);
    });
    session.on(Light, [this](const DeviceValue& value) {
        if (const auto light = devices::valueAs<devices::SelectorFlag>(value)) lightButton_->setSelected(light->on);
    });
    session.on(GainLevel, [this](const DeviceValue& value) { gainReplied(value); });
    session.on(Mac, [this](const DeviceValue& value) {
        if (const auto fields = devices::valueAs<QByteArray>(value)) macReplied(*fields);
    });
    session.on(Uuid, [this](const DeviceValue& value) {
        const auto whole = devices::valueAs<QByteArray>(value);
        if (auto record = speakerphone(); record && whole) record->setUuid(*whole);
    });
    session.on(ConnectBack, [this](const DeviceValue& value) {
        btConnectedButton_->setSelected(devices::valueAs<bool>(value).value_or(false));
    });
    session.on(BluetoothSwitch, [this](const DeviceValue& value) {
        const bool on = devices::valueAs<bool>(value).value_or(false);
        btSwitchButton_->setSelected(on);
        applyBluetoothSwitch(on);
    });
    const std::pair<Setting, const char*> acknowledgements[] = {
        {Name, "Set name success"},
        {NoiseReduction, "set noise reduction success"},
        {StandbyTime, "set time success"},
        {Sound, "set button sound success"},
        {Light, "Set DOA success"},
        {HdCall, "set hd call success"},
        {GainLevel, "set gain level success"},
    };
    for (const auto& [setting, text] : acknowledgements) {
        session.onAcknowledgement(setting,
                                  [text = text](const devices::Acknowledgement&) { VX_LOG_DEBUG("%s", text); });
    }
}

void VXQ17DetailView::nameReplied(const devices::TextPiece& piece)
{
    // Bytes that are not UTF-8 give no text: an empty name.
    nameEditor_->setName(piece.text().value_or(QString()));
    showName();
}

void VXQ17DetailView::showName()
{
    const QString name = nameEditor_->name();
    const char* defaultName = pages::speakerphoneModel(deviceType()).defaultName;
    nameEditor_->showText(!name.isEmpty() || defaultName == nullptr ? name : QString::fromUtf8(defaultName));
}

void VXQ17DetailView::versionReplied(const QString& version)
{
    if (const VXUSBDevicePtr& record = device()) record->setVersion(version);
    sendToDevice([](VXSPKDevice& device) { return device.writeToGetMac(); });
    sVersionValueField_->setText(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), version));
    requestUpload();
}

void VXQ17DetailView::versionValueReplied(const devices::FirmwareVersion& version)
{
    versionReplied(version.text());
}

QString VXQ17DetailView::checkedVersion() const
{
    const VXUSBDevicePtr& record = device();
    return record != nullptr ? record->version() : QString();
}

QWidget* VXQ17DetailView::makeLightRow()
{
    return switchRow("DOA", lightButton_, [this] { lightChecked(); });
}

void VXQ17DetailView::gainReplied(const devices::DeviceValue& value)
{
    std::int64_t reported = devices::valueAs<std::int64_t>(value).value_or(0);
    if (reported == 0) reported = kGainOrigin;
    // The page's gain follows the device, so a slider move back to the last sent value is sent.
    gain_ = reported - kGainOrigin;
    setGainShown(gain_);
}

void VXQ17DetailView::macReplied(const QByteArray& fields)
{
    if (auto record = speakerphone()) record->storeMac(fields);
}

void VXQ17DetailView::setGainShown(std::int64_t value)
{
    gainSlider_->setValue(static_cast<int>(value));
    gainValueField_->setText(QString::number(value));
}

void VXQ17DetailView::applyBluetoothSwitch(bool on)
{
    btConnectedButton_->setEnabled(on);
    if (on) {
        sendToDevice([](VXSPKDevice& device) { return device.writeToGetConnectBack(); });
        return;
    }
    btConnectedButton_->setSelected(false);
    sendToDevice([](VXSPKDevice& device) { return device.writeToSetConnectBack(false); });
}

// ---- Controls ----

void VXQ17DetailView::lightChecked()
{
    lightButton_->setSelected(!lightButton_->selected());
    writeLight(lightButton_->selected());
}

void VXQ17DetailView::noiseChecked()
{
    noiseButton_->setSelected(!noiseButton_->selected());
    writeNoiseReduction(noiseButton_->selected());
}

void VXQ17DetailView::soundChecked()
{
    soundButton_->setSelected(!soundButton_->selected());
    writeButtonTone(soundButton_->selected());
}

void VXQ17DetailView::writeName(const QString& name)
{
    sendToDevice([name](VXSPKDevice& device) { return device.writeToSetName(name); });
}

void VXQ17DetailView::writeLight(bool on)
{
    sendToDevice([on](VXSPKDevice& device) { return device.writeToSetLight(on); });
}

void VXQ17DetailView::writeNoiseReduction(bool on)
{
    sendToDevice([on](VXSPKDevice& device) { return device.writeToSetNoiseReduction(on); });
}

void VXQ17DetailView::writeButtonTone(bool on)
{
    sendToDevice([on](VXSPKDevice& device) { return device.writeToSetSound(kButtonToneSound, on); });
}

void VXQ17DetailView::writeStandbyTime(int minutes)
{
    sendToDevice([minutes](VXSPKDevice& device) { return device.writeToSetStandByTime(minutes); });
}

void VXQ17DetailView::btReconnected()
{
    btConnectedButton_->setSelected(!btConnectedButton_->selected());
    const bool on = btConnectedButton_->selected();
    sendToDevice([on](VXSPKDevice& device) { return device.writeToSetConnectBack(on); });
}

void VXQ17DetailView::btSwitchChecked()
{
    btSwitchButton_->setSelected(!btSwitchButton_->selected());
    const bool on = btSwitchButton_->selected();
    sendToDevice([on](VXSPKDevice& device) { return device.writeToSetBluetoothSwitch(on); });
    btConnectedButton_->setEnabled(on);
    if (!on) {
        btConnectedButton_->setSelected(false);
        sendToDevice([](VXSPKDevice& device) { return device.writeToSetConnectBack(false); });
    }
}

void VXQ17DetailView::handletimePop()
{
    const qint64 index = timePopUpButton_->itemIndex();
    if (index < 0 || index >= static_cast<qint64>(std::size(kStandbyMinutes))) return;
    writeStandbyTime(kStandbyMinutes[index]);
}

void VXQ17DetailView::slider(int value)
{
    if (value == gain_) return;
    gain_ = value;
    // The device counts the gain from 128.
    const std::int64_t level = (gain_ + kGainOrigin) % 256;
    sendToDevice([level](VXSPKDevice& device) { return device.writeToSetGainLevel(level); });
    gainValueField_->setText(QString::number(gain_));
}

void VXQ17DetailView::reset()
{
    QPointer<VXQ17DetailView> self(this);
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoreFactorySettingsTips"),
                           {VXLocalized("Cancel"), VXLocalized("Continue")},
                           [self](qint64 index) {
                               if (self != nullptr && index == 1)
                                   self->sendToDevice([](VXSPKDevice& device) { return device.writeToReset(); });
                           })
        ->closesWith(this);
}

// ---- Firmware ----

VXNameEditor::Rules VXQ17DetailView::nameRules() const
{
    return {};
}

std::unique_ptr<FirmwareCheckPolicy> VXQ17DetailView::makeCheckPolicy() const
{
    const pages::SpeakerphoneModel& model = pages::speakerphoneModel(deviceType());
    SpeakerphoneCheckPolicy::Facts facts;
    facts.manifest = model.manifest;
    return std::make_unique<SpeakerphoneCheckPolicy>(facts);
}

void VXQ17DetailView::requestUpload(std::function<void()> completion)
{
    if (firmwareCheck_ != nullptr) {
        firmwareCheck_->requestUpload(std::move(completion));
    } else if (completion) {
        completion();
    }
}

void VXQ17DetailView::firmwareUpgrade()
{
    if (firmwareCheck_ != nullptr) firmwareCheck_->firmwareUpgrade();
}
