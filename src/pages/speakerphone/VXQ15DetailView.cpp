#include "pages/speakerphone/VXQ15DetailView.h"

#include "devices/report/ByteOrder.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/PageServices.h"
#include "pages/speakerphone/CompactSpeakerphoneCheckPolicy.h"
#include "pages/speakerphone/SpeakerphoneModels.h"

#include <QPointer>

VXQ15DetailView::~VXQ15DetailView()
{
    if (unusedCheck_ != 0) services().devices.platform.clock->cancel(unusedCheck_);
}

void VXQ15DetailView::setDevice(const VXUSBDevicePtr& device)
{
    if (device != nullptr) device->setVersion(QLatin1String(CompactSpeakerphoneCheckPolicy::kNoVersion));
    VXCompactSpeakerphoneView::setDevice(device);
    if (device == nullptr || !pages::speakerphoneModel(deviceType()).offersFirmwareWithoutVersion) return;
    if (unusedCheck_ != 0) services().devices.platform.clock->cancel(unusedCheck_);
    QPointer<VXQ15DetailView> self(this);
    unusedCheck_ = services().devices.platform.clock->schedule(kUnusedCheckDelayMs, [self] {
        if (self == nullptr) return;
        self->unusedCheck_ = 0;
        self->checkQ13aIsUnused();
    });
}

void VXQ15DetailView::checkQ13aIsUnused()
{
    const VXUSBDevicePtr& record = device();
    if (record == nullptr || record->version() != QLatin1String(CompactSpeakerphoneCheckPolicy::kNoVersion)) return;
    if (isUpgradeShowing()) return;
    firmwareUpgrade();
}

VXQ15DetailView::Burst VXQ15DetailView::readBurst() const
{
    using namespace speakerphone;
    return Burst::paced(
        0, {Step::pause(devices::kSlowReadBurstPauseMs), {GainLevel}, {Light, report::byte(0)}, {Version}});
}

QWidget* VXQ15DetailView::makeLightRow()
{
    return switchRow("Lighting", lightButton_, [this] { lightChecked(); });
}

std::unique_ptr<FirmwareCheckPolicy> VXQ15DetailView::makeCheckPolicy() const
{
    return std::make_unique<CompactSpeakerphoneCheckPolicy>(pages::speakerphoneModel(deviceType()).manifest,
                                                            CompactSpeakerphoneCheckPolicy::Comparison::Master);
}

void VXQ15DetailView::versionValueReplied(const devices::FirmwareVersion& version)
{
    takeVersion(version.part(kVersionPart));
}

void VXQ15DetailView::writeLight(bool on)
{
    sendToDevice([on](VXSPKDevice& device) { return device.writeToSetAllLight(on); });
}

QString VXQ15DetailView::versionLine(const QString& version) const
{
    return QStringLiteral("%1: V %2").arg(VXLocalized("Version"), version);
}
