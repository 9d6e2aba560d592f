#include "pages/camera/VXY410TOFDetailView.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/uvc/UVCController.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/core/HidQueue.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/PageServices.h"
#include "pages/camera/CameraCheckModels.h"
#include "pages/camera/CameraPageModels.h"
#include "pages/camera/TOFCheckPolicy.h"

VXY410TOFDetailView::~VXY410TOFDetailView()
{
    // The conversations end before the panels and rows go.
    conferenceSession_.reset();
    webcamSession_.reset();
    VX_LOG_INFO("Release %s", metaObject()->className());
}

QString VXY410TOFDetailView::releaseVersion(std::uint16_t releaseNumber)
{
    return QStringLiteral("%1.%2.%3")
        .arg(releaseNumber >> 8, 0, 16)
        .arg((releaseNumber >> 4) & 0xF, 0, 16)
        .arg(releaseNumber & 0xF, 0, 16);
}

void VXY410TOFDetailView::buildPanels()
{
    const pages::CameraPageModel& model = pages::cameraPageModel(deviceType());
    if (!model.imagePanelOnly) {
        cameraControlV_ = new VXDeviceDetailCameraView(deviceType(), deviceProtocol());
        cameraControlV_->layoutWithSuperView(settingView(), nullptr);
    }
    videoControlV_ = new VXDeviceDetailVideoView(deviceType());
    videoControlV_->layoutWithSuperView(settingView(), cameraControlV_);
    if (cameraControlV_ != nullptr) videoControlV_->setCameraControlV(cameraControlV_);
}

std::unique_ptr<FirmwareCheckPolicy> VXY410TOFDetailView::makePolicy() const
{
    return std::make_unique<TOFCheckPolicy>();
}

void VXY410TOFDetailView::setDevice(const VXUSBDevicePtr& device)
{
    takeDevice(device);
    if (!device) return;
    const std::uint64_t type = deviceType();
    const pages::CameraPageModel& model = pages::cameraPageModel(type);
    // Each panel opens its own conversation with the camera and hears its own replies.
    if (cameraControlV_ != nullptr) cameraControlV_->setHidDevice(device);
    videoControlV_->setHidDevice(device);

    PIDValueField()->setText(
        QStringLiteral("%1: 0X%2")
            .arg(VXLocalized("PID"),
                 QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper()));
    setVersion(releaseVersion(device->release_number()));
    setVersionLine(version());
    setSerialLine("SN", device->serial_number());

    if (model.pageReadsSerial) {
        SNValueField()->setHidden(true);
        openDeviceSession(device);
    }
    if (model.resolutionChoice && cameraControlV_ != nullptr) cameraControlV_->setResolutionDelegate(this);
    if (!pages::tofCheckModel(type).checksAfterVersionReply) requestUpload();

    if (model.earlyController) {
        // This model has no camera panel: the image panel reads the camera at once.
        loadImagePanel(lookUpController());
    }
    schedulePreview();
}

void VXY410TOFDetailView::openDeviceSession(const VXUSBDevicePtr& device)
{
    const pages::CameraPageModel& model = pages::cameraPageModel(deviceType());
    if (auto camera = std::dynamic_pointer_cast<VXKJ1Device>(device)) {
        conferenceSession_ =
            std::make_unique<devices::FamilySession<conference::Setting>>(camera, services().devices.hidQueue.get());
        conferenceSession_->on(conference::Version, [this](const devices::DeviceValue& value) {
            if (auto reported = devices::valueAs<devices::FirmwareVersion>(value)) versionReply(reported->part(0));
        });
        conferenceSession_->on(conference::SerialNumber, [this](const devices::DeviceValue& value) {
            serialNumberReply(devices::valueAs<QString>(value).value_or(QString()));
        });
        if (model.pageReadsVersion) {
            conferenceSession_->read({{{conference::Version}, {conference::SerialNumber}}});
        } else {
            conferenceSession_->read({{{conference::SerialNumber}}});
        }
    } else if (auto webcam = std::dynamic_pointer_cast<VXWSeriesDevice>(device)) {
        webcamSession_ =
            std::make_unique<devices::FamilySession<webcam::Setting>>(webcam, services().devices.hidQueue.get());
        webcamSession_->on(webcam::Version, [this](const devices::DeviceValue& value) {
            if (auto reported = devices::valueAs<devices::FirmwareVersion>(value)) versionReply(reported->part(0));
        });
        webcamSession_->on(webcam::SerialNumber, [this](const devices::DeviceValue& value) {
            serialNumberReply(devices::valueAs<QString>(value).value_or(QString()));
        });
        if (model.pageReadsVersion) {
            webcamSession_->read({{{webcam::Version}, {webcam::SerialNumber}}});
        } else {
            webcamSession_->read({{{webcam::SerialNumber}}});
        }
    } else {
        VX_LOG_ERROR("%s: the device of type %llu speaks no camera commands", metaObject()->className(),
                     static_cast<unsigned long long>(deviceType()));
    }
}

void VXY410TOFDetailView::versionReply(const QString& reported)
{
    if (reported.isEmpty() || !usbDevice()) return;
    usbDevice()->setVersion(reported);
    setVersionLine(usbDevice()->version());
    VX_LOG_DEBUG(QStringLiteral("device version:%1").arg(usbDevice()->version()));
    requestUpload();
}

void VXY410TOFDetailView::serialNumberReply(const QString& serial)
{
    // A reply of length 0 leaves the line hidden.
    if (serial.isEmpty()) return;
    setSerialLine("SN", serial);
    SNValueField()->setHidden(false);
}

void VXY410TOFDetailView::sessionOpened()
{
    if (pages::cameraPageModel(deviceType()).earlyController) return;
    VX_LOG_INFO("%s - location id: %d", metaObject()->className(), static_cast<int>(usbDevice()->locationID()));
    std::shared_ptr<UVCController> controller = lookUpController();
    if (cameraControlV_ != nullptr) {
        cameraControlV_->setUvcControl(controller, uvcQueue());
        cameraControlV_->loadHIDData();
    }
    loadImagePanel(controller);
}

void VXY410TOFDetailView::loadImagePanel(const std::shared_ptr<UVCController>& controller)
{
    // The image panel reads its HID values as part of taking a controller: asking again would
    // send every read twice.
    if (controller != nullptr) {
        videoControlV_->setUvcControl(controller);
    } else {
        videoControlV_->loadHIDData();
    }
}

void VXY410TOFDetailView::deviceSetResolutionWithWidth(std::int32_t width, std::int32_t height, std::int32_t maxRate,
                                                       std::int32_t minRate)
{
    VX_LOG_DEBUG(QStringLiteral("set resolution format:%1 x %2 %3fps").arg(width).arg(height).arg(maxRate));
    VXDeviceAVCaptureManager::changeVideoFrameResolution(
        width, height, maxRate, minRate,
        [width, height, maxRate](bool changed, const std::optional<VXCaptureError>& error) {
            if (changed) return;
            VX_LOG_ERROR("set resolution %dx%d@%d failed: %s", width, height, maxRate,
                         qUtf8Printable(error ? error->description() : QStringLiteral("unknown error")));
        });
}
