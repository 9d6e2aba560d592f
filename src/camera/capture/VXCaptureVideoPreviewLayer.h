#pragma once

#include "platform/capture/CaptureSession.h"

#include <QRectF>

#include <memory>

class QPainter;

// The picture of a capture session inside a frame: the session's newest frame scaled to fit the
// frame with its aspect ratio kept, centred, the rest left to the background.
//
// Threads: main thread only.
class VXCaptureVideoPreviewLayer {
public:
    explicit VXCaptureVideoPreviewLayer(std::shared_ptr<platform::CaptureSession> session);

    const std::shared_ptr<platform::CaptureSession>& session() const { return session_; }
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame) { frame_ = frame; }

    // Draws the newest frame of the session, if it streams.
    void paint(QPainter& painter) const;

    // Where a picture of `pictureSize` goes in `bounds`: as large as fits, aspect kept, centred.
    static QRectF aspectFitRect(QSizeF pictureSize, const QRectF& bounds);

private:
    std::shared_ptr<platform::CaptureSession> session_;
    QRectF frame_;
};
