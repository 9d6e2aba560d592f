#include "pages/speakerphone/VXQ13DetailView.h"

#include "devices/core/ProductTable.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/ProductPicture.h"
#include "widgets/extensions/VXImage.h"

#include <QLabel>

void VXQ13DetailView::loadViews()
{
    VXQ14DetailView::loadViews();
    pictureView_ = new QLabel(representView());
    pictureView_->setAlignment(Qt::AlignCenter);
    if (const QString image = pages::productPictureName(deviceType()); !image.isEmpty())
        pictureView_->setPixmap(VXImage::imageNamedAutoSize(image, QSizeF(kPictureSide, kPictureSide)));
    pictureView_->resize(kPictureSide, kPictureSide);
}

void VXQ13DetailView::resizeEvent(QResizeEvent* event)
{
    VXQ14DetailView::resizeEvent(event);
    if (pictureView_ == nullptr) return;
    const QWidget* panel = representView();
    pictureView_->move((panel->width() - kPictureSide) / 2, panel->height() / 2 - kPictureRaise - kPictureSide / 2);
}

std::vector<VXQ17DetailView::Row> VXQ13DetailView::arrangement()
{
    sVersionValueField_->setText(initialVersionLine());
    return {
        {heading("Firmware_update"), 26}, {sVersionValueField_, 10}, {separator(), 16},
        {heading("Bluetooth_name"), 12},  {nameEditor_, 16},
    };
}

VXQ13DetailView::Burst VXQ13DetailView::readBurst() const
{
    using namespace speakerphone;
    return Burst::paced(devices::kReadBurstPauseMs, {{Name}, {Version}});
}

void VXQ13DetailView::bindSession(Session& session)
{
    VXQ14DetailView::bindSession(session);
    using namespace speakerphone;
    // Only the name and the version count here.
    for (Setting setting : {NoiseReduction, StandbyTime, Sound, Light, HdCall, GainLevel}) {
        session.on(setting, Session::ValueHandler{});
        session.onAcknowledgement(setting, {});
    }
}

VXNameEditor::Rules VXQ13DetailView::nameRules() const
{
    VXNameEditor::Rules rules = VXQ14DetailView::nameRules();
    rules.restoresOnRefusal = false;
    rules.restoresOnCancel = false;
    rules.hidesCloseButton = false;
    return rules;
}

QString VXQ13DetailView::initialVersionLine() const
{
    // The same in every language.
    return QStringLiteral("0.0.0");
}

QString VXQ13DetailView::versionLine(const devices::FirmwareVersion& version) const
{
    QString parts = QStringLiteral("%1/%2").arg(version.part(0), version.part(1));
    // A third part when the device gives one (its first byte not 0).
    if (version.bytes.size() > 6 && version.bytes[6] != 0) parts = QStringLiteral("%1/%2").arg(parts, version.part(2));
    return QStringLiteral("%1:%2").arg(VXLocalized("SoftwareVersion"), parts);
}
