#pragma once

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CapturePreviewSource.h"

#include <optional>
#include <vector>

namespace platform {

// A capture session: at most one camera input, a preset, and a stream that runs or not. While it
// runs, the camera's node is open and streaming and its pictures reach previewSource(); once
// stopped, the camera is fully released (stream off, node closed), so that a firmware flasher may
// take the camera's interface from the kernel driver.
//
// Threads: every member may be called from any thread; the capture manager changes the session
// from its serial queue only. Starting and stopping block the caller until the stream has started
// or stopped, so they are never called on the main thread.
class CaptureSession {
public:
    virtual ~CaptureSession() = default;

    virtual bool isRunning() const = 0;
    // Starts streaming from the input. Afterwards isRunning() tells whether that worked; a session
    // without an input, or whose camera failed to start, does not run.
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;

    virtual std::vector<CaptureDeviceRef> inputDevices() const = 0;
    virtual void removeInput(const CaptureDeviceRef& device) = 0;
    // Opens an input on the camera and adds it to the session. False when the camera cannot be
    // opened or the session refuses it; `error` then holds the platform's own error, if it gave one.
    [[nodiscard]] virtual bool addInputWithDevice(const CaptureDeviceRef& device,
                                                  std::optional<CaptureSystemError>* error) = 0;

    virtual CapturePreset preset() const = 0;
    virtual void setPreset(CapturePreset preset) = 0;

    virtual CapturePreviewSource& previewSource() = 0;
};

} // namespace platform
