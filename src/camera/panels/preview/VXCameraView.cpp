/*
 * Paints a capture session's preview over the whole widget, on black. The layer does the drawing;
 * the view gives it its rectangle and repaints when the session's preview source reports a new
 * frame or a change of streaming. Replacing the layer moves those connections to the new session.
 */
#include "camera/panels/preview/VXCameraView.h"
#include "foundation/log/VXLogger.h"

#include <QPainter>

VXCameraView::VXCameraView(std::shared_ptr<platform::CaptureSession> session, QWidget* parent)
    : QWidget(parent), captureVideoPreviewLayer_(std::make_unique<VXCaptureVideoPreviewLayer>(std::move(session)))
{
    // Qt no longer clears the background, so paintEvent() must cover every pixel; its black fill
    // does so even without a layer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    followSession();
}

VXCameraView::~VXCameraView()
{
    VX_LOG_DEBUG("VXCameraView release");
}

void VXCameraView::setCaptureVideoPreviewLayer(std::unique_ptr<VXCaptureVideoPreviewLayer> layer)
{
    captureVideoPreviewLayer_ = std::move(layer);
    followSession();
    update();
}

void VXCameraView::followSession()
{
    // Dropping the old connections first keeps a replaced layer's source from triggering repaints.
    disconnect(frameConnection_);
    disconnect(streamingConnection_);
    if (!captureVideoPreviewLayer_) {
        return;
    }
    captureVideoPreviewLayer_->setFrame(rect());
    if (const auto& session = captureVideoPreviewLayer_->session()) {
        platform::CapturePreviewSource* source = &session->previewSource();
        frameConnection_ =
            connect(source, &platform::CapturePreviewSource::frameChanged, this, qOverload<>(&QWidget::update));
        streamingConnection_ =
            connect(source, &platform::CapturePreviewSource::streamingChanged, this, qOverload<>(&QWidget::update));
    }
}

void VXCameraView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture always takes the view's whole size.
    if (captureVideoPreviewLayer_) {
        captureVideoPreviewLayer_->setFrame(rect());
    }
}

void VXCameraView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (captureVideoPreviewLayer_) {
        captureVideoPreviewLayer_->setFrame(rect());
        captureVideoPreviewLayer_->paint(painter);
    }
}
