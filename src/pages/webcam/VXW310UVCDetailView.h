#pragma once

#include "pages/VXDeviceDetailView.h"
#include "platform/core/DispatchQueue.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class UVCController;
class VXCameraPagePreview;
class VXColumnEnd;
class VXDeviceDetailCameraView;
class VXDeviceDetailVersionView;
class VXDeviceDetailVideoView;
class VXViewfinderView;

// The page of the W310-type UVC webcams: the camera-functions panel, the image-settings panel and
// the version strip in the settings column, the live preview with its viewfinder overlay in the
// picture panel. What differs per model is the models table's (CameraPageModels.h): the camera
// module with only its strip, old firmware without the camera-functions panel, the serial line.
//
// The preview starts a little after the page gets its device. Once the shared capture session
// reports this page's camera open, the page looks for the camera's UVC controller (a few times, a
// short pause apart on the platform clock: the control node may come up after the video node) and
// hands it to both panels, which then read the camera. The page itself talks to no device.
//
// Threads: main thread only.
class VXW310UVCDetailView : public VXDeviceDetailView {
    Q_OBJECT
public:
    static constexpr int kControllerLookups = 5;
    static constexpr std::int64_t kLookupPauseMs = 50;
    static constexpr std::int64_t kRepinDelayMs = 800;

    using VXDeviceDetailView::VXDeviceDetailView;
    ~VXW310UVCDetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;
    void setupVideoInputOutput();

    const VXUSBDevicePtr& usbDevice() const { return usbDevice_; }
    VXDeviceDetailVersionView* versionControlV() const { return versionControlV_; }
    VXDeviceDetailCameraView* cameraControlV() const { return cameraControlV_; }
    VXDeviceDetailVideoView* videoControlV() const { return videoControlV_; }
    VXViewfinderView* viewfinderView() const;
    VXCameraPagePreview* preview() const { return preview_; }
    VXColumnEnd* columnEnd() const { return columnEnd_; }
    // The serial queue the panels' camera session sends on, off the main thread.
    const std::shared_ptr<platform::DispatchQueue>& uvcQueue() const { return uvcQueue_; }

protected:
    void loadViews() override;

private:
    void lookUpController(int made);
    void handOver(const std::shared_ptr<UVCController>& controller);

    VXUSBDevicePtr usbDevice_;
    VXDeviceDetailVersionView* versionControlV_ = nullptr;
    VXDeviceDetailCameraView* cameraControlV_ = nullptr;
    VXDeviceDetailVideoView* videoControlV_ = nullptr;
    std::shared_ptr<platform::DispatchQueue> uvcQueue_ =
        platform::DispatchQueue::createSerial(QStringLiteral("camera_panels_uvc"));
    VXCameraPagePreview* preview_ = nullptr;
    VXColumnEnd* columnEnd_ = nullptr;
};
