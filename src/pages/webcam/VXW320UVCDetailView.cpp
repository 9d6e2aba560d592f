#include "pages/webcam/VXW320UVCDetailView.h"

#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/uvc/UVCController.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/camera/CameraPageModels.h"
#include "pages/camera/VXDeviceDetailVersionView.h"
#include "widgets/rowkit/RowKit.h"

#include <QEvent>
#include <QLabel>

namespace {

QString labelled(const char* key, const QString& value)
{
    return cameraPageLine(key, value);
}

} // namespace

void VXW320UVCDetailView::placeRows()
{
    if (pages::cameraPageModel(deviceType()).infoBlockGap < 0) return;
    separator_ = makeCameraPageHairline(settingView());
    titleField_ = makeCameraPageField(settingView(), true);
    titleField_->setText(VXLocalized("DeviceInformation"));
    PIDValueField_ = makeCameraPageField(settingView(), false);
    PIDValueField_->setText(labelled("PID", QStringLiteral("0x007D")));
    SNValueField_ = makeCameraPageField(settingView(), false);
    SNValueField_->setText(labelled("SN", QStringLiteral("0.0.0")));
    videoControlV_->installEventFilter(this);
    settingView()->installEventFilter(this);
    placeBlock();
}

void VXW320UVCDetailView::placeBlock()
{
    const int lineWidth = std::max(0, settingView()->width() - 2 * kInset);
    const int panelBottom = videoControlV_->y() + videoControlV_->height();
    // Each line one line high at least; the title 16 below the hairline's top.
    const auto line = [](QLabel* field, int gap) {
        return rowkit::Column::Row{field, gap, field->fontMetrics().height()};
    };
    const rowkit::Column rows({
        {separator_, pages::cameraPageModel(deviceType()).infoBlockGap, 1},
        line(titleField_, kRowGap - 1),
        line(PIDValueField_, kRowGap),
        line(SNValueField_, kRowGap),
    });
    rows.layout(kInset, panelBottom, lineWidth);
}

QWidget* VXW320UVCDetailView::stripTopView() const
{
    return SNValueField_ != nullptr ? static_cast<QWidget*>(SNValueField_) : videoControlV_;
}

bool VXW320UVCDetailView::eventFilter(QObject* watched, QEvent* event)
{
    // A new text in one of the rows (the device's numbers) asks the column for a new layout.
    if (separator_ != nullptr && (watched == videoControlV_ || watched == settingView()) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
         (watched == settingView() && event->type() == QEvent::LayoutRequest))) {
        placeBlock();
    }
    return VXUVCStripDetailView::eventFilter(watched, event);
}

void VXW320UVCDetailView::deviceSet()
{
    const VXUSBDevicePtr& record = usbDevice();
    const pages::CameraPageModel& model = pages::cameraPageModel(deviceType());
    if (PIDValueField_ != nullptr) {
        PIDValueField_->setText(
            QStringLiteral("%1: 0X%2")
                .arg(VXLocalized("PID"),
                     QStringLiteral("%1").arg(record->product_id(), 4, 16, QLatin1Char('0')).toUpper()));
        SNValueField_->setText(labelled("Device_ID", record->serial_number()));
    }
    if (model.earlyController) {
        std::shared_ptr<UVCController> controller = UVCController::uvcControllerWithLocationId(record->locationID());
        videoControlV_->loadUVC(controller);
        videoControlV_->hideZoomView();
    }
}
