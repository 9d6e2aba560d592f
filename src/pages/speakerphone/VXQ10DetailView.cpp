#include "pages/speakerphone/VXQ10DetailView.h"

#include "devices/report/ByteOrder.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/speakerphone/CompactSpeakerphoneCheckPolicy.h"
#include "pages/speakerphone/SpeakerphoneModels.h"

void VXQ10DetailView::setDevice(const VXUSBDevicePtr& device)
{
    VXCompactSpeakerphoneView::setDevice(device);
    if (auto record = speakerphone()) record->setDisplayUpgradeTime(kUpgradeMinutes);
}

VXQ10DetailView::Burst VXQ10DetailView::readBurst() const
{
    using namespace speakerphone;
    return Burst::paced(devices::kReadBurstPauseMs, {{GainLevel}, {Light, report::byte(0)}, {Version}});
}

QWidget* VXQ10DetailView::makeLightRow()
{
    return switchRow(
        "DOA", lightButton_, [this] { lightChecked(); }, "DoaOnOff");
}

std::unique_ptr<FirmwareCheckPolicy> VXQ10DetailView::makeCheckPolicy() const
{
    return std::make_unique<CompactSpeakerphoneCheckPolicy>(pages::speakerphoneModel(deviceType()).manifest,
                                                            CompactSpeakerphoneCheckPolicy::Comparison::EitherPart);
}

void VXQ10DetailView::versionValueReplied(const devices::FirmwareVersion& version)
{
    checkedVersion_ = QStringLiteral("%1/%2").arg(version.part(kCheckedParts[0]), version.part(kCheckedParts[1]));
    sendToDevice([](VXSPKDevice& device) { return device.writeToGetMac(); });
    takeVersion(version.part(0));
}

QString VXQ10DetailView::versionLine(const QString& version) const
{
    return QStringLiteral("%1:%2").arg(VXLocalized("SoftwareVersion"), version);
}
