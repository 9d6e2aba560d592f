#pragma once

#include "platform/uvc/UvcTransport.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace hhw {

// The name of the one lock of the HHW camera library.
inline constexpr char kXULockName[] = "com.hhw.cameraxu.lock";

// The one lock of the HHW camera library ("com.hhw.cameraxu.lock"): it guards the current device
// and serialises every extension-unit transfer of the process, across all cameras. Not recursive.
std::mutex& xuLock();

// One opened HHW camera: the video-control interface the extension-unit commands go to, the
// number it was given when opened (the "[devN]" of the log lines) and its USB serial number.
//
// Threads: any thread. close() and the interface are guarded by the library lock; close() waits
// while an upgrade holds it.
class HHWDeviceHandle {
public:
    // isOpen() is true exactly when an interface is given. `locationId` tells the camera apart
    // from others of the same serial number.
    HHWDeviceHandle(std::shared_ptr<platform::UvcTransport> rawDevice, std::int64_t index, QString serialNumber,
                    std::uint32_t locationId = 0xFFFFFFFF);
    ~HHWDeviceHandle();
    HHWDeviceHandle(const HHWDeviceHandle&) = delete;
    HHWDeviceHandle& operator=(const HHWDeviceHandle&) = delete;

    bool isOpen() const { return isOpen_.load(); }
    std::int64_t index() const { return index_; }
    const QString& serialNumber() const { return serialNumber_; }
    std::uint32_t locationId() const { return locationId_; }
    // The interface while the handle is open. Read it under the library lock.
    platform::UvcTransport* rawDevice() const { return rawDevice_.get(); }

    // Gives the interface up (the kernel driver keeps or gets back the camera). A second close
    // does nothing.
    void close();
    // The same for a caller that holds the library lock (an upgrade ending).
    void closeLocked();

private:
    std::shared_ptr<platform::UvcTransport> rawDevice_;
    std::int64_t index_;
    QString serialNumber_;
    std::uint32_t locationId_;
    std::atomic_bool isOpen_;
};

using HHWDeviceHandlePtr = std::shared_ptr<HHWDeviceHandle>;

} // namespace hhw
