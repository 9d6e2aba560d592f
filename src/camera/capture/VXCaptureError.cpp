/*
 * Builds the error values that the capture code hands to completions and log lines. The manager's
 * own codes take their text from a fixed table, while a platform error keeps the domain, code and
 * text it came with.
 */
#include "camera/capture/VXCaptureError.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, const char*>, 7> kDescriptions = {{
    {VXCaptureErrorDeviceNotFound, "Capture device not found"},
    {VXCaptureErrorNoActiveDevice, "No active capture device"},
    {VXCaptureErrorLockFailed, "Unable to lock capture device"},
    {VXCaptureErrorFormatNotSupported, "Requested video format is not supported"},
    {VXCaptureErrorSessionNotRunning, "Capture session failed to start"},
    {VXCaptureErrorAddInputFailed, "Unable to add capture input"},
    {VXCaptureErrorInvalidFrameRateRange, "Invalid frame-rate range"},
}};

} // namespace

VXCaptureError VXCaptureError::withCode(int code)
{
    VXCaptureError error{QString::fromLatin1(kVXCaptureErrorDomain), code, {}};
    // A code missing from the table still yields an error with its domain and number, only with an
    // empty description; code 3 gets "Unable to lock capture device".
    for (const auto& [known, description] : kDescriptions) {
        if (known == code) {
            error.localizedDescription = QString::fromLatin1(description);
        }
    }
    return error;
}

VXCaptureError VXCaptureError::fromSystemError(const platform::CaptureSystemError& error)
{
    return {error.domain, error.code, error.description};
}

QString VXCaptureError::description() const
{
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"").arg(domain).arg(code).arg(localizedDescription);
}
