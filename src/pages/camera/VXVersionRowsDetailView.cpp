/*
 * Builds a settings column with panels supplied by the derived page, device and firmware rows, and
 * an update button tied to a VXFirmwareCheck. placeRows computes every row position and runs again
 * when the column or the image panel changes. A page stores its device with takeDevice, fills the
 * rows through the setters and calls schedulePreview; setupVideoInputOutput then opens the capture
 * and reports success through sessionOpened. The check reads the stored device and version_
 * whenever it needs its subject.
 */
#include "pages/camera/VXVersionRowsDetailView.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/uvc/UVCController.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/camera/CameraPageModels.h"
#include "pages/camera/VXCameraPagePreview.h"
#include "pages/camera/VXUVCStripDetailView.h"
#include "pages/common/FirmwareCheckPolicy.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/rowkit/RowKit.h"

#include <QEvent>
#include <QPointer>

namespace {

constexpr std::int32_t kForcedWidth = 1920;
constexpr std::int32_t kForcedHeight = 1080;
constexpr std::int32_t kForcedRate = 30;

} // namespace

VXVersionRowsDetailView::~VXVersionRowsDetailView() = default;

QString VXVersionRowsDetailView::labelled(const char* key, const QString& value)
{
    return cameraPageLine(key, value);
}

void VXVersionRowsDetailView::loadViews()
{
    // Has to come first: the hairline, the event filter and placeRows all depend on whether the
    // page made a videoControlV_.
    buildPanels();
    QWidget* column = settingView();
    // Without an image panel and without hairlineAlways, hairline_ stays null, which is why
    // placeRows tests it.
    if (videoControlV_ != nullptr || hairlineAlways()) hairline_ = makeCameraPageHairline(column);

    deviceTitleField_ = makeCameraPageField(column, true);
    deviceTitleField_->setText(VXLocalized("DeviceInformation"));
    PIDValueField_ = makeCameraPageField(column, false);
    PIDValueField_->setText(labelled("PID", QStringLiteral("0.0.0")));
    SNValueField_ = makeCameraPageField(column, false);
    SNValueField_->setText(labelled("SN", QStringLiteral("0.0.0")));
    firmwareTitleField_ = makeCameraPageField(column, true);
    firmwareTitleField_->setText(VXLocalized("Firmware_update"));
    sVersionValueField_ = makeCameraPageField(column, false);
    sVersionValueField_->setText(labelled("Version", QStringLiteral("0.0.0")));
    checkButton_ = VXDeviceUpdateButton::buttonWithText(
        VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); }, column);
    checkButton_->show();

    // The check takes the button, so it is made after it.
    check_ = new VXFirmwareCheck(this, checkButton_, makePolicy());
    check_->setSubjectSource([this] {
        VXFirmwareCheck::Subject subject;
        if (usbDevice_) {
            subject.type = usbDevice_->deviceType();
            subject.vendorId = usbDevice_->vendor_id();
            subject.productId = usbDevice_->product_id();
        } else {
            // Before a device is stored the subject still carries the page's type, with vendor and
            // product id left at their defaults. The version comes from version_ in both cases,
            // not from the device.
            subject.type = deviceType();
        }
        subject.version = version_;
        return subject;
    });
    QPointer<VXVersionRowsDetailView> self(this);
    check_->setHandoff([self](const std::shared_ptr<VXUpgradeModel>& model) {
        if (self != nullptr) VXCameraPagePreview::stopCaptureThenUpgrade(self, model);
    });

    // Installed only now because eventFilter calls placeRows, which uses the rows and the button
    // without null tests.
    column->installEventFilter(this);
    if (videoControlV_ != nullptr) videoControlV_->installEventFilter(this);
    placeRows();
    columnEnd_ = new VXColumnEnd(this);
    // The gap is chosen once, while the page loads; a later change of bootLoaderLayout has no
    // effect on it.
    columnEnd_->pin(sVersionValueField_, bootLoaderLayout() ? kBootLoaderColumnEndGap : kColumnEndGap);
    preview_ = new VXCameraPagePreview(this);
}

void VXVersionRowsDetailView::placeRows()
{
    const int width = settingView()->width();
    const int lineWidth = std::max(0, width - 2 * kInset);
    int top = 0;
    if (videoControlV_ != nullptr) {
        const int panelBottom = videoControlV_->y() + videoControlV_->height();
        if (hairline_ != nullptr) hairline_->setGeometry(kInset, panelBottom - kHairlineRise, lineWidth, 1);
        // Example with the panel's bottom at 300: the hairline lies at 284 and the title starts at
        // 312. With hairlineAlways the title follows the line instead, at 284 + 1 + 12 = 297.
        // Without a panel it starts at 13 below a hairline, or at 0 when there is none.
        top = panelBottom + kTitleGap;
        if (hairlineAlways() && hairline_ != nullptr) top = hairline_->y() + 1 + kTitleGap;
    } else if (hairline_ != nullptr) {
        hairline_->setGeometry(kInset, 0, lineWidth, 1);
        top = 1 + kTitleGap;
    }
    // One line high at least; the serial line keeps its place while it waits hidden for the device.
    const auto line = [](QLabel* field, int gap) {
        return rowkit::Column::Row{field, gap, field->fontMetrics().height()};
    };
    top = rowkit::stackKeepingPlace(
        {line(deviceTitleField_, 0), line(PIDValueField_, kRowGap), line(SNValueField_, kRowGap)}, kInset, top,
        lineWidth);

    // The firmware title wraps in the room the update button leaves it; the button stands on its
    // first line.
    const int buttonWidth = std::min(qRound(checkButton_->titleSize().width()) + kButtonPadding, lineWidth / 2);
    // The button takes at most half the line, so a long translation cannot push the title out.
    // Example for a column 400 wide: the line is 344 and the cap 172; a button title of 50 gives a
    // 70-wide button and leaves 274 less the trailing gap.
    const int titleRoom = std::max(0, lineWidth - buttonWidth - rowkit::kTrailingGap);
    checkButton_->resize(buttonWidth, kButtonHeight);
    top = rowkit::placeBesideFirstLine(firmwareTitleField_, checkButton_, kInset, top + kSectionGap, titleRoom,
                                       width - kInset, firmwareTitleField_->fontMetrics().height());
    rowkit::stackKeepingPlace({line(sVersionValueField_, kRowGap)}, kInset, top, lineWidth);
}

bool VXVersionRowsDetailView::eventFilter(QObject* watched, QEvent* event)
{
    // A new text in one of the rows (the device's numbers) asks the column for a new layout.
    if ((watched == settingView() || (videoControlV_ != nullptr && watched == videoControlV_)) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
         (watched == settingView() && event->type() == QEvent::LayoutRequest))) {
        // placeRows moves and sizes the column's children but never the column itself, so this
        // does not set off another resize of it.
        placeRows();
    }
    return VXDeviceDetailView::eventFilter(watched, event);
}

VXViewfinderView* VXVersionRowsDetailView::viewfinderView() const
{
    return preview_->viewfinderView();
}

void VXVersionRowsDetailView::takeDevice(const VXUSBDevicePtr& device)
{
    // The base class gets the device first, then the page's own copy, which the check's subject,
    // lookUpController and the capture use.
    VXDeviceDetailView::setDevice(device);
    usbDevice_ = device;
}

void VXVersionRowsDetailView::schedulePreview()
{
    QPointer<VXVersionRowsDetailView> self(this);
    // Scheduling twice is harmless to the preview, as setupVideoInputOutput returns when the
    // camera view exists.
    VXCameraPagePreview::scheduleStart(this, [self] { self->setupVideoInputOutput(); });
}

void VXVersionRowsDetailView::setVersionLine(const QString& version)
{
    // Changes the shown text only. The check compares version_, so a page that has a new version
    // must call setVersion as well.
    sVersionValueField_->setText(labelled("Version", version));
}

void VXVersionRowsDetailView::setSerialLine(const char* labelKey, const QString& serial)
{
    SNValueField_->setText(labelled(labelKey, serial));
}

std::shared_ptr<UVCController> VXVersionRowsDetailView::lookUpController() const
{
    // Null without a device. The result is not kept here, so each call looks the controller up
    // again.
    if (!usbDevice_) return nullptr;
    return UVCController::uvcControllerWithLocationId(usbDevice_->locationID());
}

void VXVersionRowsDetailView::requestUpload(VXFirmwareCheck::Completion completion)
{
    check_->requestUpload(std::move(completion));
}

void VXVersionRowsDetailView::firmwareUpgrade()
{
    check_->firmwareUpgrade();
}

void VXVersionRowsDetailView::setupVideoInputOutput()
{
    if (!usbDevice_ || preview_->cameraView() != nullptr) return;
    const pages::CameraPageModel& model = pages::cameraPageModel(deviceType());
    preview_->build(true);
    // The viewfinder is asked for after build(true), which makes the preview with its overlay, and
    // handed on only if the page has a camera panel.
    if (model.viewfinderToPanel && cameraControlV_ != nullptr)
        cameraControlV_->setViewfinder(preview_->viewfinderView());
    QPointer<VXVersionRowsDetailView> self(this);
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(
        usbDevice_->uniqueID(),
        VXDeviceAVCaptureManager::Completion([self](bool success, const std::optional<VXCaptureError>& error) {
            if (self == nullptr) return;
            if (!success) {
                // The error is optional even on failure, so a fallback text stands in. The page
                // then stays without sessionOpened and without the repin.
                VX_LOG_ERROR("%s%s", self->openFailureText(),
                             qUtf8Printable(error ? error->description() : QStringLiteral("unknown error")));
                return;
            }
            if (pages::cameraPageModel(self->deviceType()).forcedFullHD) {
                // Taken out as a bare pointer so that the inner callback does not need the page,
                // which may be gone by then. An override must therefore return text that outlives
                // the page, such as a string literal.
                const char* failure = self->forcedFormatFailureText();
                VXDeviceAVCaptureManager::changeVideoFrameResolution(
                    kForcedWidth, kForcedHeight, kForcedRate, kForcedRate,
                    [failure](bool changed, const std::optional<VXCaptureError>& changeError) {
                        if (changed) return;
                        VX_LOG_ERROR(
                            "%s%s", failure,
                            qUtf8Printable(changeError ? changeError->description() : QStringLiteral("unknown error")));
                    });
            }
            // Does not depend on the forced format: a refusal is only logged, and the page goes on
            // with the open session.
            self->sessionOpened();
            self->preview_->repinFlush(kRepinDelayMs);
        }));
}
