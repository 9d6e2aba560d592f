#include "pages/camera/VXCameraPagePreview.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/preview/VXCameraView.h"
#include "camera/panels/preview/VXViewfinderView.h"
#include "foundation/log/VXLogger.h"
#include "pages/PageServices.h"
#include "pages/VXDeviceDetailView.h"
#include "platform/core/DispatchQueue.h"

#include <QEvent>
#include <QRectF>

VXCameraPagePreview::VXCameraPagePreview(VXDeviceDetailView* page)
    : QObject(page), panel_(page->representView()), mainQueue_(page->services().devices.platform.mainQueue)
{
    container_ = new QWidget(panel_);
    container_->setObjectName(QStringLiteral("cameraView"));
    container_->setAutoFillBackground(true);
    QPalette palette = container_->palette();
    palette.setColor(QPalette::Window, panel_->palette().color(QPalette::Window));
    container_->setPalette(palette);
    page->setCameraView(container_);
    panel_->installEventFilter(this);
    container_->installEventFilter(this);
    place();
    container_->show();
}

VXCameraPagePreview::~VXCameraPagePreview() = default;

void VXCameraPagePreview::build(bool withViewfinder)
{
    if (cameraView_ != nullptr) return;
    cameraView_ = new VXCameraView(VXDeviceAVCaptureManager::session(), container_);
    cameraView_->show();
    if (withViewfinder) {
        // The overlay keeps itself on the picture's own rectangle inside its parent.
        viewfinderView_ = (new VXViewfinderView(container_))->initView();
        viewfinderView_->raise();
        viewfinderView_->show();
    }
    inset_ = kOpeningInset;
    place();
}

void VXCameraPagePreview::repinFlush(std::int64_t delayMs)
{
    QPointer<VXCameraPagePreview> self(this);
    mainQueue_->after(delayMs, [self] {
        if (self == nullptr) return;
        self->inset_ = 0;
        self->place();
    });
}

void VXCameraPagePreview::place()
{
    if (panel_ == nullptr) return;
    container_->setGeometry(panel_->rect());
    const QRectF inner = QRectF(container_->rect()).adjusted(inset_, inset_, -inset_, -inset_);
    if (cameraView_ != nullptr) cameraView_->setGeometry(inner.toRect());
}

bool VXCameraPagePreview::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == panel_ || watched == container_) && event->type() == QEvent::Resize) {
        place();
    }
    return QObject::eventFilter(watched, event);
}

void VXCameraPagePreview::scheduleStart(VXDeviceDetailView* page, std::function<void()> setup)
{
    QPointer<VXDeviceDetailView> weakPage(page);
    page->services().devices.platform.mainQueue->after(kStartDelayMs, [weakPage, setup = std::move(setup)] {
        if (weakPage != nullptr) setup();
    });
}

void VXCameraPagePreview::stopCaptureThenUpgrade(VXDeviceDetailView* page, const std::shared_ptr<VXUpgradeModel>& model)
{
    VX_LOG_INFO("capture stop session");
    VXDeviceAVCaptureManager::stopSessionRuning();
    QPointer<VXDeviceDetailView> weakPage(page);
    page->services().devices.platform.mainQueue->after(kUpgradeDelayMs, [weakPage, model] {
        if (weakPage != nullptr) weakPage->upgradeWithModel(model);
    });
}

VXColumnEnd::VXColumnEnd(VXDeviceDetailView* page) : QObject(page), page_(page) {}

void VXColumnEnd::pin(QWidget* anchor, int gap)
{
    if (anchor_ != nullptr) anchor_->removeEventFilter(this);
    anchor_ = anchor;
    gap_ = gap;
    if (anchor_ != nullptr) anchor_->installEventFilter(this);
    apply();
}

int VXColumnEnd::bottom() const
{
    return anchor_ != nullptr ? anchor_->y() + anchor_->height() + gap_ : 0;
}

void VXColumnEnd::apply()
{
    if (page_ == nullptr || anchor_ == nullptr) return;
    QWidget* column = page_->settingView();
    column->resize(column->width(), bottom());
}

bool VXColumnEnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == anchor_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        apply();
    }
    return QObject::eventFilter(watched, event);
}
