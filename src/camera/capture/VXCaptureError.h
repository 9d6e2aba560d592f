#pragma once

#include "platform/capture/CaptureTypes.h"

#include <QString>

// The error domain of the capture manager's own errors.
inline constexpr char kVXCaptureErrorDomain[] = "com.vocta.capture";

// The capture manager's error codes, with the description each one carries.
enum VXCaptureErrorCode : int {
    VXCaptureErrorDeviceNotFound = 1,       // "Capture device not found"
    VXCaptureErrorNoActiveDevice = 2,       // "No active capture device"
    VXCaptureErrorLockFailed = 3,           // "Unable to lock capture device"
    VXCaptureErrorFormatNotSupported = 4,   // "Requested video format is not supported"
    VXCaptureErrorSessionNotRunning = 5,    // "Capture session failed to start"
    VXCaptureErrorAddInputFailed = 6,       // "Unable to add capture input"
    VXCaptureErrorInvalidFrameRateRange = 7 // "Invalid frame-rate range"
};

// An error the capture manager reports: one of its own (domain "com.vocta.capture") or one the
// platform reported while opening or locking the camera, passed on unchanged.
struct VXCaptureError {
    QString domain;
    int code = 0;
    QString localizedDescription;

    // The manager's own error with the description of its code.
    static VXCaptureError withCode(int code);
    static VXCaptureError fromSystemError(const platform::CaptureSystemError& error);
    // "Error Domain=… Code=… "…"", for log lines.
    QString description() const;

    friend bool operator==(const VXCaptureError&, const VXCaptureError&) = default;
};
