#include "pages/speakerphone/VXCompactSpeakerphoneView.h"
#include "foundation/log/VXLogger.h"

#include "foundation/language/VXLanguageManager.h"
#include "pages/speakerphone/SpeakerphoneModels.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QLabel>

namespace {

constexpr qreal kTitleFontSize = 18;
constexpr int kTitleHeight = 24;

} // namespace

QLabel* VXCompactSpeakerphoneView::title(const char* key)
{
    QLabel* label = heading(key);
    label->setFont(VXFont::boldSystemFont(kTitleFontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(0x000000));
    label->setPalette(palette);
    label->resize(label->width(), kTitleHeight);
    return label;
}

std::vector<VXQ17DetailView::Row> VXCompactSpeakerphoneView::arrangement()
{
    return {
        {title("Lighting"), 26},
        {lightRow_, 16},
        {title("Microphone_gain"), 24},
        {gainBlock(8), 16 - rowkit::SliderBlock::kRise, 0, kScaleOutset},
        // 40 below the scale labels, the last line of the gain block.
        {resetButton_, 40},
        {separator(), 24},
        {firmwareHeading("Firmware_update"), 24},
        {sVersionValueField_, 12},
    };
}

void VXCompactSpeakerphoneView::bindSession(Session& session)
{
    using namespace speakerphone;
    using devices::DeviceValue;
    session.on(SerialNumber, [this](const DeviceValue& value) {
        if (const auto piece = devices::valueAs<devices::TextPiece>(value)) serialReplied(*piece);
    });
    session.on(Light, [this](const DeviceValue& value) {
        const auto light = devices::valueAs<devices::SelectorFlag>(value);
        const bool on = light && light->on;
        lightButton_->setSelected(on);
        setLight(on);
    });
    session.on(GainLevel, [this](const DeviceValue& value) { gainReplied(value); });
    session.on(Version, [this](const DeviceValue& value) {
        if (const auto version = devices::valueAs<devices::FirmwareVersion>(value)) versionValueReplied(*version);
    });
    session.onAcknowledgement(Light, [](const devices::Acknowledgement&) { VX_LOG_DEBUG("Set DOA success"); });
    session.onAcknowledgement(GainLevel,
                              [](const devices::Acknowledgement&) { VX_LOG_DEBUG("set gain level success"); });
}

void VXCompactSpeakerphoneView::serialReplied(const devices::TextPiece& piece)
{
    VX_LOG_DEBUG(QStringLiteral("SN == %1").arg(piece.text().value_or(QString())));
}

void VXCompactSpeakerphoneView::takeVersion(const QString& version)
{
    if (const VXUSBDevicePtr& record = device()) record->setVersion(version);
    sVersionValueField_->setText(versionLine(version));
    requestUpload();
}

void VXCompactSpeakerphoneView::setLight(bool on)
{
    const pages::SpeakerphoneModel& model = pages::speakerphoneModel(deviceType());
    const char* name = on ? model.lightOnImage : model.lightOffImage;
    if (name == nullptr) return;
    lightImage_ = QString::fromLatin1(name);
    const QPixmap picture = VXImage::imageNamed(lightImage_, QSizeF(kPictureSize, kPictureSize));
    // Without that artwork the device picture stays as it is rather than going blank.
    if (!picture.isNull()) iconImgView()->setPixmap(picture);
}

void VXCompactSpeakerphoneView::lightChecked()
{
    lightButton_->setSelected(!lightButton_->selected());
    const bool on = lightButton_->selected();
    setLight(on);
    writeLight(on);
}
