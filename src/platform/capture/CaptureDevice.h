#pragma once

#include "platform/capture/CaptureTypes.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// One camera as the capture layer sees it: its unique id, the formats it offers, and the format
// and frame duration chosen for it. The chosen values take effect on the stream the next time the
// session starts it, or at once when they are changed while it streams.
//
// The unique id of a USB camera is "0x%llx%04x%04x" of its USB location id, vendor id and product
// id (lower-case hexadecimal, the location without leading zeros), the same text the device
// records give, so a page finds its camera by its device record.
//
// Threads: every member may be called from any thread; the capture manager calls them from its
// serial queue only.
class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;

    virtual QString uniqueID() const = 0;
    virtual QString localizedName() const = 0;
    // Every format the camera offers, in the camera's own order.
    virtual std::vector<CaptureFormat> formats() const = 0;
    virtual bool supportsPreset(CapturePreset preset) const = 0;

    // Takes the camera for a change of format. False when it cannot be taken; `error` then holds
    // the platform's own error when it gave one.
    [[nodiscard]] virtual bool lockForConfiguration(std::optional<CaptureSystemError>* error) = 0;
    virtual void unlockForConfiguration() = 0;

    // The format the camera streams in; nullopt until one was chosen (the session's preset
    // decides then).
    virtual std::optional<CaptureFormat> activeFormat() const = 0;
    virtual void setActiveFormat(const CaptureFormat& format) = 0;
    virtual CaptureTime activeMinFrameDuration() const = 0;
    virtual CaptureTime activeMaxFrameDuration() const = 0;
    virtual void setActiveMinFrameDuration(CaptureTime duration) = 0;
    virtual void setActiveMaxFrameDuration(CaptureTime duration) = 0;
};

using CaptureDeviceRef = std::shared_ptr<CaptureDevice>;

// The unique id of a USB camera from its location id, vendor id and product id.
QString captureUniqueID(std::uint32_t locationId, std::uint16_t vendorId, std::uint16_t productId);

} // namespace platform
