/*
 * Carries frames and the streaming state from producer threads to the thread this object lives on.
 * State changes under the mutex, and signals are queued after its release, so listeners can call
 * the readers without deadlocking. publishStreaming(true) must come before the first frame, since
 * frames are dropped while streaming is off.
 */
#include "platform/capture/CapturePreviewSource.h"

#include <QMetaObject>

namespace platform {

CapturePreviewSource::CapturePreviewSource(QObject* parent) : QObject(parent) {}

QImage CapturePreviewSource::lastFrame() const
{
    std::lock_guard lock(mutex_);
    return lastFrame_;
}

bool CapturePreviewSource::isStreaming() const
{
    std::lock_guard lock(mutex_);
    return streaming_;
}

void CapturePreviewSource::publishFrame(const QImage& frame)
{
    {
        std::lock_guard lock(mutex_);
        if (!streaming_) {
            return; // a frame that was on its way when the stream stopped
        }
        lastFrame_ = frame;
        // If frames 1, 2 and 3 arrive before the notice runs, one frameChanged() is emitted and
        // lastFrame() returns frame 3.
        if (frameNoticePending_) {
            return; // the pending notice will show this newer frame
        }
        frameNoticePending_ = true;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            {
                // Cleared before the signal, so a frame published while listeners run queues its
                // own notice.
                std::lock_guard lock(mutex_);
                frameNoticePending_ = false;
            }
            emit frameChanged();
        },
        Qt::QueuedConnection);
}

void CapturePreviewSource::publishStreaming(bool streaming)
{
    {
        std::lock_guard lock(mutex_);
        if (streaming_ == streaming) {
            return;
        }
        streaming_ = streaming;
        if (!streaming) {
            lastFrame_ = QImage();
        }
    }
    QMetaObject::invokeMethod(
        this, [this, streaming] { emit streamingChanged(streaming); }, Qt::QueuedConnection);
}

} // namespace platform
