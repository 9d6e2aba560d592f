#pragma once

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureSession.h"

#include <QString>

#include <memory>

namespace platform {

// The cameras of the machine and the sessions that stream them.
//
// Two backends: the real one (Qt Multimedia over the V4L2 cameras, each camera named by the
// unique id of its USB device) and SimCaptureBackend, which tests and the development harness
// drive. The capture manager cannot tell them apart.
//
// Threads: every member may be called from any thread.
class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;

    // The camera with that unique id, or nullptr when no such camera is present now.
    virtual CaptureDeviceRef deviceWithUniqueID(const QString& uniqueID) = 0;
    virtual std::shared_ptr<CaptureSession> createSession() = 0;

    // The backend in force for the process: the real one unless setShared() installed another.
    static std::shared_ptr<CaptureBackend> shared();
    static void setShared(std::shared_ptr<CaptureBackend> backend);
    static std::shared_ptr<CaptureBackend> createReal();
};

} // namespace platform
