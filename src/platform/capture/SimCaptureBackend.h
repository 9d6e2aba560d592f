#pragma once

#include "platform/capture/CaptureBackend.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// How a simulated camera misbehaves, when it does.
enum class SimCaptureFailure {
    None,
    WithSystemError, // fails, and the platform says why
    Silent,          // fails without an error of the platform's own
};

// What a simulated camera is and does.
struct SimCameraProfile {
    QString uniqueID;
    QString name = QStringLiteral("Simulated camera");
    std::vector<CaptureFormat> formats;
    // The first this-many lookups of the camera find nothing: a camera that was just plugged in
    // reaches the capture layer later than the device list.
    int hiddenLookups = 0;
    // Opening an input on it fails (WithSystemError), or the session refuses the input (Silent).
    SimCaptureFailure inputFailure = SimCaptureFailure::None;
    SimCaptureFailure lockFailure = SimCaptureFailure::None;
    // The stream never starts: the session is not running after it was started.
    bool startFails = false;
    // Non-empty: the camera streams a moving test picture with this caption (the product's name)
    // instead of still colour bars.
    QString caption = QString();
};

// A simulated camera. Tests read what happened to it: whether its node is open and streaming, how
// often it was opened and locked, and the format and frame durations it was given.
//
// Threads: every member may be called from any thread.
class SimCaptureDevice final : public CaptureDevice {
public:
    explicit SimCaptureDevice(SimCameraProfile profile);

    QString uniqueID() const override;
    QString localizedName() const override;
    std::vector<CaptureFormat> formats() const override;
    bool supportsPreset(CapturePreset preset) const override;
    [[nodiscard]] bool lockForConfiguration(std::optional<CaptureSystemError>* error) override;
    void unlockForConfiguration() override;
    std::optional<CaptureFormat> activeFormat() const override;
    void setActiveFormat(const CaptureFormat& format) override;
    CaptureTime activeMinFrameDuration() const override;
    CaptureTime activeMaxFrameDuration() const override;
    void setActiveMinFrameDuration(CaptureTime duration) override;
    void setActiveMaxFrameDuration(CaptureTime duration) override;

    void setInputFailure(SimCaptureFailure failure);
    void setLockFailure(SimCaptureFailure failure);
    void setStartFails(bool fails);

    bool isPlugged() const;
    bool isStreaming() const;
    // Whether the camera's node is held open by a session (streaming or not).
    bool isNodeOpen() const;
    bool isLocked() const;
    // How often a stream was started on the camera.
    int streamStarts() const;
    QString caption() const;

    // The picture size the camera streams in under `preset` when no format was chosen.
    QSize frameSizeFor(CapturePreset preset) const;

    // The system error the simulated platform reports.
    static CaptureSystemError systemError(int code, const QString& description);

private:
    friend class SimCaptureBackend;
    friend class SimCaptureSession;
    // Returns whether a lookup finds the camera, counting the lookup.
    bool takeLookup();
    SimCaptureFailure inputFailure() const;
    bool startStream();
    void stopStream();
    void markUnplugged();

    mutable std::mutex mutex_;
    SimCameraProfile profile_;
    int lookupsLeftHidden_ = 0;
    bool plugged_ = true;
    bool streaming_ = false;
    bool locked_ = false;
    int streamStarts_ = 0;
    std::optional<CaptureFormat> activeFormat_;
    CaptureTime minFrameDuration_;
    CaptureTime maxFrameDuration_;
};

using SimCaptureDeviceRef = std::shared_ptr<SimCaptureDevice>;

// A simulated session. A started stream delivers one synthetic frame in the camera's picture
// size (colour bars, or the moving test picture of a camera with a caption); deliverFrame()
// delivers the next.
//
// Threads: every member may be called from any thread.
class SimCaptureSession final : public CaptureSession {
public:
    SimCaptureSession();
    ~SimCaptureSession() override;

    bool isRunning() const override;
    void startRunning() override;
    void stopRunning() override;
    std::vector<CaptureDeviceRef> inputDevices() const override;
    void removeInput(const CaptureDeviceRef& device) override;
    [[nodiscard]] bool addInputWithDevice(const CaptureDeviceRef& device,
                                          std::optional<CaptureSystemError>* error) override;
    CapturePreset preset() const override;
    void setPreset(CapturePreset preset) override;
    CapturePreviewSource& previewSource() override;

    // Sends a synthetic frame to the preview while the session runs; false when it does not run.
    bool deliverFrame();
    // Colour bars of the given size.
    static QImage syntheticFrame(QSize size);
    // The moving test picture: a colour gradient that turns with `frameNumber`, a clock showing
    // `time`, a sweeping bar, the caption and the picture size.
    static QImage testPicture(QSize size, const QString& caption, int frameNumber, const QString& time);

private:
    friend class SimCaptureBackend;
    // The camera went away: a running stream ends.
    void deviceUnplugged(const SimCaptureDevice* device);
    SimCaptureDeviceRef inputLocked() const;

    // How long the camera takes to start its stream (host time), shared with the backend.
    std::shared_ptr<std::atomic_int> startDelayMs_ = std::make_shared<std::atomic_int>(0);
    mutable std::mutex mutex_;
    std::vector<SimCaptureDeviceRef> inputs_;
    CapturePreset preset_ = CapturePreset::High;
    bool running_ = false;
    int frameNumber_ = 0;
    // Owned here; deleted on the main thread when the session goes (views may still hold signals).
    CapturePreviewSource* previewSource_ = nullptr;
};

// The simulated capture backend: cameras are plugged and unplugged by the test.
//
//   auto capture = SimCaptureBackend::create();
//   auto camera = capture->plug({.uniqueID = "0x1100000328f0015", .formats = {...}});
//   capture->unplug(camera);       // a session streaming it stops
//
// Threads: every member may be called from any thread.
class SimCaptureBackend final : public CaptureBackend, public std::enable_shared_from_this<SimCaptureBackend> {
public:
    static std::shared_ptr<SimCaptureBackend> create();

    CaptureDeviceRef deviceWithUniqueID(const QString& uniqueID) override;
    std::shared_ptr<CaptureSession> createSession() override;

    SimCaptureDeviceRef plug(SimCameraProfile profile);
    void unplug(const SimCaptureDeviceRef& device);
    // How often the capture layer looked for that unique id.
    int lookups(const QString& uniqueID) const;
    // Delivers the next frame on every running session (a world that streams calls it at its
    // frame rate); returns how many sessions took one.
    int deliverFrames();
    // From now on a session's start takes `ms` of host time on the thread that starts it, as a
    // camera's does whose open, format and stream-on are slow.
    void setStartDelayMs(int ms) { startDelayMs_->store(ms); }

private:
    SimCaptureBackend() = default;

    std::shared_ptr<std::atomic_int> startDelayMs_ = std::make_shared<std::atomic_int>(0);
    mutable std::mutex mutex_;
    std::vector<SimCaptureDeviceRef> devices_;
    std::map<QString, int> lookups_;
    std::vector<std::weak_ptr<SimCaptureSession>> sessions_;
};

} // namespace platform
