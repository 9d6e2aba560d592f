/*
 * Starts and stops the backend's watch for one udev subsystem; the watch does the enumerating and
 * listening, and the monitor owns it until stop() or destruction.
 */
#include "platform/sysfs/UdevMonitor.h"

#include "platform/core/PlatformLog.h"
#include "platform/modules/BackendModule.h"

namespace platform {

UdevMonitor::UdevMonitor(QString subsystem, QString deviceType, QObject* parent)
    : QObject(parent), subsystem_(std::move(subsystem)), deviceType_(std::move(deviceType))
{
}

UdevMonitor::~UdevMonitor()
{
    stop();
}

std::vector<UdevDevice> UdevMonitor::start(bool* ok)
{
    // A second start() drops the earlier watch first. Clearing ok next leaves it false on the
    // return without backends.
    stop();
    if (ok != nullptr) {
        *ok = false;
    }
    const BackendTable* backends = BackendModule::table();
    if (backends == nullptr) {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("udev is not available: no %1 devices can be found").arg(subsystem_));
        return {};
    }
    watch_ = backends->createUdevWatch(*this);
    return watch_->start(ok);
}

void UdevMonitor::stop()
{
    watch_.reset();
}

} // namespace platform
