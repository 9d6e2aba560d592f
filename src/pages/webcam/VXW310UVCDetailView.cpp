#include "pages/webcam/VXW310UVCDetailView.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/panels/preview/VXViewfinderView.h"
#include "camera/uvc/UVCController.h"
#include "devices/webcam/VXHHWDevice.h"
#include "foundation/log/VXLogger.h"
#include "pages/PageServices.h"
#include "pages/camera/CameraCheckModels.h"
#include "pages/camera/CameraPageModels.h"
#include "pages/camera/VXCameraPagePreview.h"
#include "pages/camera/VXDeviceDetailVersionView.h"
#include "platform/core/DispatchQueue.h"

namespace {

constexpr int kColumnEndGap = 40;
constexpr int kStripOnlyColumnEndGap = 480;

} // namespace

VXW310UVCDetailView::~VXW310UVCDetailView()
{
    usbDevice_.reset();
    VX_LOG_DEBUG("%s Detail View Release", metaObject()->className());
}

void VXW310UVCDetailView::loadViews()
{
    const std::uint64_t type = deviceType();
    const pages::CameraPageModel& model = pages::cameraPageModel(type);
    if (!model.stripOnly) {
        cameraControlV_ = new VXDeviceDetailCameraView(type);
        cameraControlV_->layoutWithSuperView(settingView(), nullptr);
        videoControlV_ = new VXDeviceDetailVideoView(type);
        videoControlV_->layoutWithSuperView(settingView(), cameraControlV_);
        videoControlV_->setCameraControlV(cameraControlV_);
    }
    versionControlV_ = new VXDeviceDetailVersionView();
    versionControlV_->layoutWithSuperView(settingView(), videoControlV_);
    QPointer<VXW310UVCDetailView> self(this);
    versionControlV_->setUpgrade([self](const std::shared_ptr<VXUpgradeModel>& upgradeModel) {
        if (self != nullptr) VXCameraPagePreview::stopCaptureThenUpgrade(self, upgradeModel);
    });
    columnEnd_ = new VXColumnEnd(this);
    columnEnd_->pin(versionControlV_, model.stripOnly ? kStripOnlyColumnEndGap : kColumnEndGap);
    preview_ = new VXCameraPagePreview(this);

    const pages::VersionStripModel& strip = pages::versionStripModel(type);
    if (!strip.manifest.isEmpty()) versionControlV_->setUpdateApi(strip.manifest);
    if (strip.redPointOff) versionControlV_->laterVersion();
}

VXViewfinderView* VXW310UVCDetailView::viewfinderView() const
{
    return preview_->viewfinderView();
}

void VXW310UVCDetailView::setDevice(const VXUSBDevicePtr& device)
{
    VXDeviceDetailView::setDevice(device);
    usbDevice_ = device;
    if (!device) return;
    const pages::CameraPageModel& model = pages::cameraPageModel(deviceType());

    auto module = std::dynamic_pointer_cast<VXHHWDevice>(device);
    if (model.reopensCameraHandle && module != nullptr) {
        // The strip reads the module's serial number through the camera's handle: open it afresh
        // first, off the main thread (it claims the camera for a moment), then hand the device on.
        QPointer<VXW310UVCDetailView> self(this);
        const platform::Lazy<platform::DispatchQueue> mainQueue = services().devices.platform.mainQueue;
        platform::DispatchQueue::global().async([self, module, mainQueue] {
            module->findHandler();
            mainQueue->async([self, module] {
                if (self != nullptr && self->usbDevice_ == module) self->versionControlV_->setDevice(module);
            });
        });
    } else {
        versionControlV_->setDevice(device);
    }
    if (videoControlV_ != nullptr) videoControlV_->setDevice(device);

    if (model.oldFirmwareCheck && cameraControlV_ != nullptr && pages::isOldCameraFirmware(device->version())) {
        cameraControlV_->setHidden(true);
        videoControlV_->layoutWithSuperView(settingView(), nullptr);
    }
    versionControlV_->hideSNCode(!model.serialShown);

    if (!model.stripOnly) {
        QPointer<VXW310UVCDetailView> self(this);
        VXCameraPagePreview::scheduleStart(this, [self] { self->setupVideoInputOutput(); });
    }
}

void VXW310UVCDetailView::setupVideoInputOutput()
{
    if (!device() || preview_->cameraView() != nullptr) return;
    preview_->build(true);
    if (pages::cameraPageModel(deviceType()).viewfinderToPanel && cameraControlV_ != nullptr) {
        cameraControlV_->setViewfinder(preview_->viewfinderView());
    }
    QPointer<VXW310UVCDetailView> self(this);
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(device()->uniqueID(),
                                                         VXDeviceAVCaptureManager::Succeed([self] {
                                                             if (self != nullptr) self->lookUpController(0);
                                                         }));
}

void VXW310UVCDetailView::lookUpController(int made)
{
    std::shared_ptr<UVCController> controller = UVCController::uvcControllerWithLocationId(device()->locationID());
    ++made;
    // The pause follows every lookup, the one that finds the controller too.
    QPointer<VXW310UVCDetailView> self(this);
    services().devices.platform.mainQueue->after(kLookupPauseMs, [self, controller, made] {
        if (self == nullptr) return;
        if (controller == nullptr && made < kControllerLookups) {
            self->lookUpController(made);
            return;
        }
        self->handOver(controller);
    });
}

void VXW310UVCDetailView::handOver(const std::shared_ptr<UVCController>& controller)
{
    if (controller != nullptr) {
        VX_LOG_INFO("UVC control found!");
        if (cameraControlV_ != nullptr) cameraControlV_->setUvcControl(controller, uvcQueue());
        if (videoControlV_ != nullptr) videoControlV_->setUvcControl(controller);
    } else {
        VX_LOG_ERROR("UVC control not found!");
    }
    preview_->repinFlush(kRepinDelayMs);
}
