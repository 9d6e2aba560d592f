#include "pages/speakerphone/VXQ10PlusDetailView.h"

#include "devices/report/ByteOrder.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/speakerphone/SpeakerphoneCheckPolicy.h"
#include "pages/speakerphone/SpeakerphoneModels.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QLabel>

std::vector<VXQ17DetailView::Row> VXQ10PlusDetailView::arrangement()
{
    PIDValueField_ = line(QStringLiteral("%1: %2").arg(VXLocalized(kPidKey), QLatin1String(kPidPlaceholder)));
    SNValueField_ = line(QStringLiteral("%1: %2").arg(VXLocalized(kSerialKey), QStringLiteral("0.0.0")));
    constexpr int kScaleHeight = 16;
    return {
        {heading("BaseArgs"), 24},
        {heading("StandbyTime"), 24},
        {timePopUpButton_, 16},
        {soundRow_, 20},
        {heading("Microphone_gain"), 16},
        {gainBlock(8), 12 - rowkit::SliderBlock::kRise, 0, kScaleOutset},
        // 36 below the top of the scale labels, the last line of the gain block.
        {separator(), 36 - kScaleHeight},
        {heading("btSet"), 23},
        {heading("Bluetooth_name"), 24},
        {nameEditor_, 16},
        {btSwitchRow_, 24},
        {btConnectedRow_, 16},
        {resetButton_, 40},
        {heading("DeviceInformation"), 40},
        {PIDValueField_, 16},
        {SNValueField_, 16},
        {firmwareHeading("FirmwareVersion"), 24},
        {sVersionValueField_, 15},
    };
}

void VXQ10PlusDetailView::setDevice(const VXUSBDevicePtr& device)
{
    VXQ17DetailView::setDevice(device);
    if (device == nullptr) return;
    const QString productId = QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper();
    PIDValueField_->setText(QStringLiteral("%1: 0X%2").arg(VXLocalized(kPidKey), productId));
}

VXQ10PlusDetailView::Burst VXQ10PlusDetailView::readBurst() const
{
    using namespace speakerphone;
    // The burst reads the name afresh: pieces of an earlier read are not joined with its own.
    nameJoiner_.reset();
    // The device needs a moment after the name read; the other reads follow at once.
    return Burst{{
        {Name, {}, 0, devices::kReadBurstPauseMs},
        {StandbyTime},
        {Sound, report::byte(kButtonToneSound)},
        {GainLevel},
        {SerialNumber},
        {BluetoothSwitch},
        {Version},
        {Uuid},
    }};
}

void VXQ10PlusDetailView::bindSession(Session& session)
{
    VXQ17DetailView::bindSession(session);
    using namespace speakerphone;
    // Settings this page has no control for: their replies and acknowledgements change nothing.
    for (Setting setting : {NoiseReduction, Light, HdCall, PickupPattern, PlayNoiseReduction, BatteryAndMicStatus}) {
        session.on(setting, Session::ValueHandler{});
        session.onAcknowledgement(setting, {});
    }
}

std::unique_ptr<FirmwareCheckPolicy> VXQ10PlusDetailView::makeCheckPolicy() const
{
    const pages::SpeakerphoneModel& model = pages::speakerphoneModel(deviceType());
    SpeakerphoneCheckPolicy::Facts facts;
    facts.manifest = model.manifest;
    facts.mainPart = QLatin1String(model.mainVersionField) == QLatin1String("kernelAdd_version")
                         ? SpeakerphoneCheckPolicy::MainPart::KernelAdd
                         : SpeakerphoneCheckPolicy::MainPart::Kernel;
    facts.blockedVersion = model.blockedVersion != nullptr ? QString::fromLatin1(model.blockedVersion) : QString();
    facts.fetchesLocalCopy = false;
    facts.keepsAwakeForHandoff = true;
    return std::make_unique<SpeakerphoneCheckPolicy>(facts);
}

void VXQ10PlusDetailView::nameReplied(const devices::TextPiece& piece)
{
    // Joined as bytes, so a character split between the two reports stays whole; a whole name
    // that is not UTF-8 comes out empty (the joiner logs it).
    if (const std::optional<QString> name = nameJoiner_.add(piece)) {
        nameEditor_->setName(*name);
        showName();
    } else if (piece.index == 0) {
        // The first report of a longer name: its own text is kept until the rest arrives, nothing
        // is shown yet.
        nameEditor_->setName(piece.text().value_or(QString()));
    }
}

void VXQ10PlusDetailView::showName()
{
    const pages::SpeakerphoneModel& model = pages::speakerphoneModel(deviceType());
    if (model.namePrefix != nullptr) {
        const QString prefix = QString::fromUtf8(model.namePrefix);
        const QString name = nameEditor_->name();
        // The text after the first prefix, up to the next one; a name without it stays as it is.
        if (name.contains(prefix)) nameEditor_->setName(name.split(prefix).value(1));
    }
    VXQ17DetailView::showName();
}

QString VXQ10PlusDetailView::nameToSend(const QString& typed) const
{
    const char* prefix = pages::speakerphoneModel(deviceType()).namePrefix;
    return prefix != nullptr ? QString::fromUtf8(prefix) + typed : typed;
}

void VXQ10PlusDetailView::serialReplied(const devices::TextPiece& piece)
{
    // A serial number fits one report; one that is not UTF-8 leaves the line as it was.
    const std::optional<QString> serial = piece.text();
    if (!serial) return;
    SNValueField_->setText(QStringLiteral("%1:%2").arg(VXLocalized(kSerialKey), *serial));
}
