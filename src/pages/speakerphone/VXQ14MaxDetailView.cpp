#include "pages/speakerphone/VXQ14MaxDetailView.h"

#include "devices/report/ByteOrder.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/speakerphone/Q14MaxCheckPolicy.h"
#include "pages/speakerphone/SpeakerphoneModels.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QLabel>

namespace {

constexpr char kLongNameTipKey[] = "DeviceRestartAfterChangingName";
constexpr char kShortNameTipKey[] = "ChangeLanguageOffDevice";
constexpr int kLongNameLimit = 20;

} // namespace

std::vector<VXQ17DetailView::Row> VXQ14MaxDetailView::arrangement()
{
    anglePopUpButton_ = new VXPopUpButton(settingView());
    anglePopUpButton_->setFont(VXFont::systemFont(14));
    anglePopUpButton_->addItemWithTitle(VXLocalized("PickupAngle"));
    anglePopUpButton_->addItemsWithTitles({VXLocalized("Omnidirectional"), VXLocalized("Unidirectional")});
    anglePopUpButton_->setAction([this](VXPopUpButton*) { handleAngleSelected(); });
    anglePopUpButton_->resize(anglePopUpButton_->width(), 28);
    resetButton_->resize(resetButton_->width(), 32);
    return {
        {heading("Bluetooth_name"), 24},
        {nameEditor_, 16},
        {separator(), 24},
        {heading("StandbyTime"), 16},
        {timePopUpButton_, 16},
        {separator(), 12},
        {heading("Lighting"), 12},
        {lightRow_, 10},
        {separator(), 12},
        {heading("Switch"), 16},
        {btSwitchRow_, 16},
        {soundRow_, 16},
        {noiseRow_, 16},
        {btConnectedRow_, 16},
        {separator(), 16},
        {heading("MicrophonePickup"), 16},
        {rowLabel(VXLocalized("PickupAngle")), 12},
        {anglePopUpButton_, 16},
        {rowLabel(VXLocalized("Microphone_gain")), 16},
        // The gain moves freely between -3 and 3 here.
        {gainBlock(6, false), 16 - rowkit::SliderBlock::kRise, 0, kScaleOutset},
        {resetButton_, 24},
        {separator(), 24},
        {firmwareHeading("Firmware_update"), 16},
        {sVersionValueField_, 15},
    };
}

VXQ14MaxDetailView::Burst VXQ14MaxDetailView::readBurst() const
{
    using namespace speakerphone;
    constexpr std::int64_t pause = devices::kReadBurstPauseMs;
    return Burst{{
        {Name, {}, 0, pause},
        {Light, report::byte(0), 0, pause},
        {StandbyTime, {}, 0, devices::kSlowReadBurstPauseMs},
        {Sound, report::byte(kButtonToneSound), 0, pause},
        {NoiseReduction, {}, 0, pause},
        {GainLevel, {}, 0, pause},
        {BatteryAndMicStatus, {}, 0, pause},
        {PickupPattern, {}, 0, pause},
        {SerialNumber, {}, 0, pause},
        {BluetoothSwitch, {}, 0, pause},
        {Version},
    }};
}

void VXQ14MaxDetailView::bindSession(Session& session)
{
    VXQ17DetailView::bindSession(session);
    using namespace speakerphone;
    session.on(PickupPattern, [this](const devices::DeviceValue& value) {
        const std::int64_t pattern = devices::valueAs<std::int64_t>(value).value_or(-1);
        // A pattern the pop-up has no choice for leaves it as it is.
        if (pattern == kOmnidirectional || pattern == kUnidirectional) anglePopUpButton_->setItemIndex(pattern);
    });
    session.on(Uuid, Session::ValueHandler{});
}

void VXQ14MaxDetailView::handleAngleSelected()
{
    const qint64 index = anglePopUpButton_->itemIndex();
    if (index < 0) return;
    const auto pattern = static_cast<std::uint8_t>(index);
    sendToDevice([pattern](VXSPKDevice& device) { return device.writeToSetPickupPattern(pattern); });
}

void VXQ14MaxDetailView::versionReplied(const QString& version)
{
    const pages::SpeakerphoneModel& model = pages::speakerphoneModel(deviceType());
    // Plain character order on purpose: the device's own gate reads 0.2.10 as older than 0.2.9.
    const bool older = model.shortNameBefore != nullptr && version < QLatin1String(model.shortNameBefore);
    setBtNameLen(older ? model.shortNameLimit : kLongNameLimit);
    if (const VXUSBDevicePtr& record = device()) record->setVersion(version);
    sendToDevice([](VXSPKDevice& device) { return device.writeToGetMac(); });
    sVersionValueField_->setText(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), version));
    // No check follows: only a press of the update button asks.
}

void VXQ14MaxDetailView::macReplied(const QByteArray& fields)
{
    VXQ17DetailView::macReplied(fields);
    checkButton_->setEnabled(true);
}

VXNameEditor::Rules VXQ14MaxDetailView::nameRules() const
{
    VXNameEditor::Rules rules;
    const pages::SpeakerphoneModel& model = pages::speakerphoneModel(deviceType());
    const int shortLimit = model.shortNameLimit;
    // Before the version reply the limit is not known yet: the field keeps to the shorter one,
    // which every firmware takes.
    rules.limit = [this, shortLimit] {
        const std::int32_t limit = btNameLen();
        return limit > 0 ? limit : shortLimit;
    };
    rules.trimsBeforeEmptyCheck = false;
    rules.restoresOnRefusal = false;
    rules.confirmationTip = [this] {
        return QString::fromLatin1(btNameLen() == kLongNameLimit ? kLongNameTipKey : kShortNameTipKey);
    };
    return rules;
}

std::unique_ptr<FirmwareCheckPolicy> VXQ14MaxDetailView::makeCheckPolicy() const
{
    return std::make_unique<Q14MaxCheckPolicy>(pages::speakerphoneModel(deviceType()).manifest);
}
