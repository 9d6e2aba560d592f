/*
 * Paints a capture session's newest frame, scaled and centred, into a stored rectangle, and draws
 * nothing while the session, the frame or the rectangle is missing.
 */
#include "camera/capture/VXCaptureVideoPreviewLayer.h"

#include <QPainter>

VXCaptureVideoPreviewLayer::VXCaptureVideoPreviewLayer(std::shared_ptr<platform::CaptureSession> session)
    : session_(std::move(session))
{
}

void VXCaptureVideoPreviewLayer::paint(QPainter& painter) const
{
    if (!session_) {
        return;
    }
    const QImage picture = session_->previewSource().lastFrame();
    if (picture.isNull() || frame_.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(aspectFitRect(picture.size(), frame_), picture);
    painter.restore();
}

QRectF VXCaptureVideoPreviewLayer::aspectFitRect(QSizeF pictureSize, const QRectF& bounds)
{
    if (pictureSize.isEmpty() || bounds.isEmpty()) {
        return {};
    }
    // A 1920x1080 picture in 400x400 bounds becomes 400x225 and starts 87.5 below the top edge,
    // which leaves equal bars above and below.
    const QSizeF fitted = pictureSize.scaled(bounds.size(), Qt::KeepAspectRatio);
    return {bounds.x() + (bounds.width() - fitted.width()) / 2, bounds.y() + (bounds.height() - fitted.height()) / 2,
            fitted.width(), fitted.height()};
}
