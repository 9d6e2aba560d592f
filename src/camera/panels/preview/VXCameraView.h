#pragma once

#include "camera/capture/VXCaptureVideoPreviewLayer.h"

#include <QWidget>

#include <memory>

// The live picture of a camera page: the video of the shared capture session on black, the whole
// picture shown with its aspect ratio kept. A page makes it on VXDeviceAVCaptureManager::session(),
// puts it into its camera container and then asks the manager for its camera; the view itself
// never starts, stops or reconfigures the session, and shows black while the session does not
// stream.
//
// Threads: main thread only.
class VXCameraView : public QWidget {
    Q_OBJECT
public:
    explicit VXCameraView(std::shared_ptr<platform::CaptureSession> session, QWidget* parent = nullptr);
    ~VXCameraView() override;

    VXCaptureVideoPreviewLayer* captureVideoPreviewLayer() const { return captureVideoPreviewLayer_.get(); }
    void setCaptureVideoPreviewLayer(std::unique_ptr<VXCaptureVideoPreviewLayer> layer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followSession();

    std::unique_ptr<VXCaptureVideoPreviewLayer> captureVideoPreviewLayer_;
    QMetaObject::Connection frameConnection_;
    QMetaObject::Connection streamingConnection_;
};
