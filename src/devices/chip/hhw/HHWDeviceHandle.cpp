/*
 * Takes shared ownership of a camera's video-control interface and gives it up once, under the
 * library lock, on an explicit close or at destruction.
 */
#include "devices/chip/hhw/HHWDeviceHandle.h"

#include "foundation/log/VXLogger.h"

namespace hhw {

std::mutex& xuLock()
{
    static std::mutex lock;
    return lock;
}

// Members initialise in declaration order, so isOpen_ tests rawDevice_ after the move; the
// moved-from parameter would always be null by then.
HHWDeviceHandle::HHWDeviceHandle(std::shared_ptr<platform::UvcTransport> rawDevice, std::int64_t index,
                                 QString serialNumber, std::uint32_t locationId)
    : rawDevice_(std::move(rawDevice)),
      index_(index),
      serialNumber_(serialNumber.isNull() ? QStringLiteral("") : std::move(serialNumber)),
      locationId_(locationId),
      isOpen_(rawDevice_ != nullptr)
{
}

// Takes the library lock through close(), so dropping the last reference while holding that lock
// would deadlock, even after closeLocked().
HHWDeviceHandle::~HHWDeviceHandle()
{
    VXLogger::callSite(VXLogger::Debug, __FILE__, __LINE__, QStringLiteral("hhw handler:HHWDeviceHandle release"));
    close();
}

void HHWDeviceHandle::close()
{
    std::lock_guard lock(xuLock());
    closeLocked();
}

void HHWDeviceHandle::closeLocked()
{
    if (!rawDevice_) return;
    rawDevice_->setRawAccessPreferred(false);
    rawDevice_->setRawAccessAllowed(false);
    // Closing gives the interface back to the kernel driver; nothing more can be done if it fails.
    (void)rawDevice_->close();
    rawDevice_.reset();
    isOpen_ = false;
}

} // namespace hhw
