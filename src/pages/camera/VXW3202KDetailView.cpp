#include "pages/camera/VXW3202KDetailView.h"

#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/uvc/UVCController.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/camera/CameraPageModels.h"
#include "pages/camera/W3202KCheckPolicy.h"

#include <QPointer>

#include <limits>

QString VXW3202KDetailView::dottedVersion(const QString& versionText)
{
    // A camera of the QLX family that has just been upgraded holds the version it reported itself,
    // already dotted, main part first ("1.0.1/1.0.1"): read as a release number it would show 0.0.1.
    if (versionText.contains(QLatin1Char('.'))) return versionText.section(QLatin1Char('/'), 0, 0).trimmed();
    qint64 v = 0;
    for (const QChar c : versionText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10) break;
        v = v * 10 + (c.unicode() - '0');
    }
    return QStringLiteral("%1.%2.%3").arg(v / 100).arg((v / 10) % 10).arg(v % 10);
}

bool VXW3202KDetailView::bootLoaderLayout() const
{
    return pages::cameraPageModel(deviceType()).bootLoader;
}

void VXW3202KDetailView::buildPanels()
{
    if (bootLoaderLayout()) return;
    cameraControlV_ = new VXDeviceDetailCameraView(deviceType());
    cameraControlV_->layoutWithSuperView(settingView(), nullptr);
    videoControlV_ = new VXDeviceDetailVideoView(deviceType());
    videoControlV_->layoutWithSuperView(settingView(), cameraControlV_);
    videoControlV_->setCameraControlV(cameraControlV_);
}

std::unique_ptr<FirmwareCheckPolicy> VXW3202KDetailView::makePolicy() const
{
    return std::make_unique<W3202KCheckPolicy>();
}

void VXW3202KDetailView::setDevice(const VXUSBDevicePtr& device)
{
    takeDevice(device);
    if (!device) return;
    const pages::CameraPageModel& model = pages::cameraPageModel(deviceType());

    PIDValueField()->setText(
        QStringLiteral("%1: 0X%2")
            .arg(VXLocalized("PID"), QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')))
            .toUpper());

    setVersion(dottedVersion(device->version()));
    VX_LOG_INFO("Device version: %s", qUtf8Printable(version()));
    setVersionLine(version());
    setSerialLine("Device_ID", device->serial_number());

    // The gates compare the texts character by character, as the camera's firmware does.
    const bool belowGate = model.hidSerialFrom != nullptr && version() < QLatin1String(model.hidSerialFrom);
    if (belowGate && videoControlV_ != nullptr) videoControlV_->hideEVLock(true, true, true, false);

    if (model.hidSerial && !belowGate && videoControlV_ != nullptr) {
        videoControlV_->setHidDevice(device);
        QPointer<VXW3202KDetailView> self(this);
        videoControlV_->getHidSN([self](const QString& serial) {
            if (self == nullptr || serial.isEmpty()) return;
            self->setSerialLine("SN", serial);
        });
    }
    requestUpload();
    schedulePreview();
}

void VXW3202KDetailView::sessionOpened()
{
    std::shared_ptr<UVCController> controller = lookUpController();
    if (videoControlV_ != nullptr) videoControlV_->setUvcControl(controller);
    if (cameraControlV_ != nullptr) cameraControlV_->setUvcControl(controller, uvcQueue());
}
