#pragma once

#include "platform/capture/CaptureBackend.h"

#include <QCameraDevice>
#include <QCameraFormat>

#include <functional>
#include <mutex>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace platform {

// A camera of Qt Multimedia, named by the unique id of the USB device its V4L2 node belongs to.
//
// Threads: every member may be called from any thread.
class QtCaptureDevice final : public CaptureDevice {
public:
    QtCaptureDevice(QCameraDevice camera, QString videoNode, QString uniqueID);

    QString uniqueID() const override { return uniqueID_; }
    QString localizedName() const override;
    std::vector<CaptureFormat> formats() const override;
    bool supportsPreset(CapturePreset preset) const override;
    // Qt Multimedia has no exclusive configuration lock: taking it always works, and a format
    // chosen under it reaches the stream when the session starts the camera.
    [[nodiscard]] bool lockForConfiguration(std::optional<CaptureSystemError>* error) override;
    void unlockForConfiguration() override;
    std::optional<CaptureFormat> activeFormat() const override;
    void setActiveFormat(const CaptureFormat& format) override;
    CaptureTime activeMinFrameDuration() const override;
    CaptureTime activeMaxFrameDuration() const override;
    void setActiveMinFrameDuration(CaptureTime duration) override;
    void setActiveMaxFrameDuration(CaptureTime duration) override;

    const QCameraDevice& cameraDevice() const { return camera_; }
    const QString& videoNode() const { return videoNode_; }
    // The Qt format to stream in: the chosen format at the chosen rate, else the best format for
    // the preset (the preset's size, the highest rate, motion JPEG first).
    QCameraFormat streamFormat(CapturePreset preset) const;

    // The formats of the camera in our terms: one entry per size and subtype, with every rate
    // range Qt lists for it.
    static std::vector<CaptureFormat> formatsOf(const QList<QCameraFormat>& qtFormats);
    static std::uint32_t subtypeOf(int qtPixelFormat);

private:
    QCameraDevice camera_;
    QString videoNode_;
    QString uniqueID_;
    mutable std::mutex mutex_;
    std::optional<CaptureFormat> activeFormat_;
    CaptureTime minFrameDuration_;
    CaptureTime maxFrameDuration_;
};

// A Qt Multimedia capture session. The QCamera exists only while the session runs: stopping
// deletes it, which turns the stream off and closes the camera's node.
//
// Threads: every member may be called from any thread; the Qt objects (session, sink, camera) live
// on the process's capture thread and every change of them is carried out there (the caller waits),
// so that a camera slow to start holds the caller, never the window's thread; the preview source
// lives on the main thread.
class QtCaptureSession final : public CaptureSession {
public:
    QtCaptureSession();
    ~QtCaptureSession() override;

    // Runs `hook` where each session starts its camera, just before (empty: nothing), so that a
    // test can hold a start as a slow camera does.
    static void setStartHookForTesting(std::function<void()> hook);

    bool isRunning() const override;
    void startRunning() override;
    void stopRunning() override;
    std::vector<CaptureDeviceRef> inputDevices() const override;
    void removeInput(const CaptureDeviceRef& device) override;
    [[nodiscard]] bool addInputWithDevice(const CaptureDeviceRef& device,
                                          std::optional<CaptureSystemError>* error) override;
    CapturePreset preset() const override;
    void setPreset(CapturePreset preset) override;
    CapturePreviewSource& previewSource() override { return *previewSource_; }

private:
    // Capture thread only.
    void releaseCamera();
    void cameraFailed(const QString& reason);

    mutable std::mutex mutex_;
    std::shared_ptr<QtCaptureDevice> input_;
    CapturePreset preset_ = CapturePreset::High;
    bool running_ = false;
    // Capture-thread objects, and the main thread's preview source.
    QMediaCaptureSession* session_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QCamera* camera_ = nullptr;
    CapturePreviewSource* previewSource_ = nullptr;
};

// The real capture backend: the cameras Qt Multimedia lists whose V4L2 node lies below a USB
// device.
//
// Threads: every member may be called from any thread; lookups run on the main thread, where Qt
// keeps its list of cameras up to date.
class QtCaptureBackend final : public CaptureBackend {
public:
    explicit QtCaptureBackend(QString sysfsRoot = QStringLiteral("/sys"));

    CaptureDeviceRef deviceWithUniqueID(const QString& uniqueID) override;
    std::shared_ptr<CaptureSession> createSession() override;

    // The unique id of the USB camera a V4L2 node ("/dev/video2", or a link to it) belongs to;
    // empty when the node is not below a USB device.
    static QString uniqueIDForVideoNode(const QString& videoNode, const QString& sysfsRoot);

private:
    QString sysfsRoot_;
};

} // namespace platform
