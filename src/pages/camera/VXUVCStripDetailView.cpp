/*
 * Builds a settings column of image panel, optional page rows and version strip, and starts a live
 * preview for the device it is given. Derived pages add their parts through placeRows,
 * stripTopView and deviceSet, while the order of steps stays here. setDevice fills the strip and
 * schedules the preview; once the capture session opens, the image panel gets its UVC controller.
 * The free functions at the top make and measure text rows for camera pages.
 */
#include "pages/camera/VXUVCStripDetailView.h"
#include "widgets/rowkit/RowKit.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/uvc/UVCController.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/camera/CameraPageModels.h"
#include "pages/camera/VXCameraPagePreview.h"
#include "pages/camera/VXDeviceDetailVersionView.h"

#include <QPointer>

namespace {

constexpr char kSoftwareVersionKey[] = "SoftwareVersion";

} // namespace

QLabel* makeCameraPageField(QWidget* parent, bool title)
{
    QLabel* field = rowkit::text(parent, title ? rowkit::Role::Heading : rowkit::Role::Value, QString());
    field->setTextFormat(Qt::PlainText);
    // A child added to a parent that is already visible stays hidden until it is shown.
    field->show();
    return field;
}

int cameraPageFieldHeight(const QLabel* field, int width)
{
    const int oneLine = field->fontMetrics().height();
    return std::max(oneLine, rowkit::heightIn(field, width, oneLine));
}

QString cameraPageLine(const char* key, const QString& value)
{
    QString label = VXLocalized(key).trimmed();
    // Handles the ASCII and the full-width colon, trimming again after each one: "Version : "
    // becomes "Version", and the line reads "Version: 3.5.1".
    while (label.endsWith(QLatin1Char(':')) || label.endsWith(QChar(0xFF1A))) {
        label.chop(1);
        label = label.trimmed();
    }
    return QStringLiteral("%1: %2").arg(label, value);
}

QWidget* makeCameraPageHairline(QWidget* parent)
{
    QWidget* line = rowkit::separator(parent);
    line->show();
    return line;
}

VXUVCStripDetailView::~VXUVCStripDetailView() = default;

void VXUVCStripDetailView::loadViews()
{
    videoControlV_ = new VXDeviceDetailVideoView(deviceType());
    videoControlV_->layoutWithSuperView(settingView(), nullptr);
    // Runs before the strip is attached, so that stripTopView can return a row made here.
    placeRows();
    versionControlV_ = new VXDeviceDetailVersionView();
    versionControlV_->layoutWithSuperView(settingView(), stripTopView());
    versionControlV_->hideButton(true);
    versionControlV_->changefirmwareText(QString::fromLatin1(kSoftwareVersionKey));
    columnEnd_ = new VXColumnEnd(this);
    columnEnd_->pin(versionControlV_, columnEndGap());
    preview_ = new VXCameraPagePreview(this);
}

QWidget* VXUVCStripDetailView::stripTopView() const
{
    return videoControlV_;
}

void VXUVCStripDetailView::setDevice(const VXUSBDevicePtr& device)
{
    VXDeviceDetailView::setDevice(device);
    usbDevice_ = device;
    // Without a device the strip keeps its contents, deviceSet is not called and no preview is
    // scheduled.
    if (!device) return;
    versionControlV_->setDevice(device);
    versionControlV_->hideSNCode(!pages::cameraPageModel(deviceType()).serialShown);
    deviceSet();
    QPointer<VXUVCStripDetailView> self(this);
    VXCameraPagePreview::scheduleStart(this, [self] { self->setupVideoInputOutput(); });
}

void VXUVCStripDetailView::setupVideoInputOutput()
{
    // An existing camera view means the preview was built before, so a repeated call does nothing.
    if (!device() || preview_->cameraView() != nullptr) return;
    preview_->build(false);
    QPointer<VXUVCStripDetailView> self(this);
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(
        device()->uniqueID(), VXDeviceAVCaptureManager::Succeed([self] {
            // The session answers later, when the page may already be gone.
            if (self == nullptr) return;
            std::shared_ptr<UVCController> controller =
                UVCController::uvcControllerWithLocationId(self->device()->locationID());
            // The panel ignores a missing controller.
            self->videoControlV_->setUvcControl(controller);
            self->preview_->repinFlush(kRepinDelayMs);
        }));
}
