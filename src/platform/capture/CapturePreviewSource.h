#pragma once

#include <QImage>
#include <QObject>

#include <mutex>

namespace platform {

// The pictures of a capture session, for the views that show it. Backends publish each new frame
// from whatever thread produces it; views hear about it on the main thread and read the newest
// frame. Frames that arrive faster than the main thread takes them are skipped, never queued up.
//
// Threads: publish…() and the readers may be called from any thread; the signals are delivered on
// the thread the source lives on (the main thread).
class CapturePreviewSource : public QObject {
    Q_OBJECT
public:
    explicit CapturePreviewSource(QObject* parent = nullptr);

    // The newest frame; a null image while the session does not stream.
    QImage lastFrame() const;
    bool isStreaming() const;

    void publishFrame(const QImage& frame);
    // Streaming off also drops the last frame, so views fall back to black.
    void publishStreaming(bool streaming);

signals:
    void frameChanged();
    void streamingChanged(bool streaming);

private:
    mutable std::mutex mutex_;
    QImage lastFrame_;
    bool streaming_ = false;
    bool frameNoticePending_ = false;
};

} // namespace platform
