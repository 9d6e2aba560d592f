#include "platform/usb/UsbWatcher.h"

#include <mutex>

namespace platform {

namespace {

std::mutex sharedMutex;
std::shared_ptr<UsbWatcher>& sharedSlot()
{
    static std::shared_ptr<UsbWatcher> watcher;
    return watcher;
}

} // namespace

std::shared_ptr<UsbWatcher> UsbWatcher::shared()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedSlot()) {
        sharedSlot() = createReal();
    }
    return sharedSlot();
}

void UsbWatcher::setShared(std::shared_ptr<UsbWatcher> watcher)
{
    std::lock_guard lock(sharedMutex);
    sharedSlot() = std::move(watcher);
}

} // namespace platform
