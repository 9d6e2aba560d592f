#include "pages/speakerphone/VXQ14DetailView.h"
#include "foundation/log/VXLogger.h"

#include "devices/report/ByteOrder.h"
#include "devices/speakerphone/VXQSeriesDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QLabel>

#include <algorithm>

std::vector<VXQ17DetailView::Row> VXQ14DetailView::arrangement()
{
    sVersionValueField_->setText(initialVersionLine());
    return {
        {heading("Bluetooth_name"), 24},
        {nameEditor_, 16},
        {separator(), 24},
        {heading("StandbyTime"), 16},
        {timePopUpButton_, 16},
        {separator(), 16},
        {heading("Lighting"), 16},
        {lightRow_, 16},
        {separator(), 16},
        {heading("Switch"), 16},
        {noiseRow_, 12},
        {soundRow_, 16},
        {separator(), 16},
        {heading("Firmware_update"), 16},
        {sVersionValueField_, 16},
    };
}

QString VXQ14DetailView::initialVersionLine() const
{
    return QStringLiteral("%1: V 0.0.0").arg(VXLocalized("Version"));
}

QString VXQ14DetailView::versionLine(const devices::FirmwareVersion& version) const
{
    return QStringLiteral("%1: V %2/%3").arg(VXLocalized("Version"), version.part(0), version.part(1));
}

VXNameEditor::Rules VXQ14DetailView::nameRules() const
{
    VXNameEditor::Rules rules;
    rules.limit = [] { return kNameLimit; };
    rules.hidesCloseButton = true;
    rules.overLongRestoresMaxString = true;
    return rules;
}

VXQ14DetailView::Burst VXQ14DetailView::readBurst() const
{
    using namespace speakerphone;
    return Burst::paced(0, {
                               {Name},
                               {Light, report::byte(0)},
                               {Sound, report::byte(kButtonToneSound)},
                               {NoiseReduction},
                               {HdCall},
                               {StandbyTime},
                               {Version},
                           });
}

void VXQ14DetailView::bindSession(Session& session)
{
    using namespace speakerphone;
    using devices::DeviceValue;
    session.on(Name, [this](const DeviceValue& value) {
        // Bytes that are not UTF-8 give no text: an empty name.
        takeName(devices::valueAs<QString>(value).value_or(QString()));
    });
    session.on(NoiseReduction, [this](const DeviceValue& value) {
        noiseButton_->setSelected(devices::valueAs<bool>(value).value_or(false));
    });
    session.on(StandbyTime, [this](const DeviceValue& value) {
        const std::int64_t minutes = devices::valueAs<std::int64_t>(value).value_or(0);
        const auto* found = std::find(std::begin(kStandbyMinutes), std::end(kStandbyMinutes) - 1, minutes);
        // Any value that is not one of the three times means "always on".
        timePopUpButton_->setItemIndex(found - std::begin(kStandbyMinutes));
    });
    session.on(Version, [this](const DeviceValue& value) {
        if (const auto version = devices::valueAs<devices::FirmwareVersion>(value))
            sVersionValueField_->setText(versionLine(*version));
    });
    session.on(Sound, [this](const DeviceValue& value) {
        const auto sound = devices::valueAs<devices::SelectorFlag>(value);
        if (sound && sound->selector == kButtonToneSound) soundButton_->setSelected(sound->on);
    });
    session.on(Light, [this](const DeviceValue& value) {
        if (const auto light = devices::valueAs<devices::SelectorFlag>(value)) lightButton_->setSelected(light->on);
    });
    // No HD-call or gain control here.
    session.on(HdCall, Session::ValueHandler{});
    session.on(GainLevel, Session::ValueHandler{});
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

void VXQ14DetailView::takeName(const QString& name)
{
    nameEditor_->setName(name);
    nameEditor_->showText(name);
    nameEditor_->setMaxString(name);
}

void VXQ14DetailView::sendToQSeries(std::function<void(VXQSeriesDevice& device)> write)
{
    Session* conversation = session();
    if (conversation == nullptr) return;
    // The compact wrapper reports nothing: the control keeps what the user chose.
    conversation->send([write = std::move(write)](VXHIDDevice& device) {
        auto* compact = dynamic_cast<VXQSeriesDevice*>(&device);
        if (compact == nullptr) return -1;
        write(*compact);
        return 0;
    });
}

void VXQ14DetailView::writeName(const QString& name)
{
    sendToQSeries([name](VXQSeriesDevice& device) { device.writeToSetName(name); });
}

void VXQ14DetailView::writeLight(bool on)
{
    sendToQSeries([on](VXQSeriesDevice& device) { device.writeToSetLight(on); });
}

void VXQ14DetailView::writeNoiseReduction(bool on)
{
    sendToQSeries([on](VXQSeriesDevice& device) { device.writeToSetNoiseReduction(on); });
}

void VXQ14DetailView::writeButtonTone(bool on)
{
    sendToQSeries([on](VXQSeriesDevice& device) { device.writeToSetSound(on, kButtonToneSound); });
}

void VXQ14DetailView::writeStandbyTime(int minutes)
{
    sendToQSeries([minutes](VXQSeriesDevice& device) { device.writeToSetStandbyTime(minutes); });
}
