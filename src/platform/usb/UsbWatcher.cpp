#include "platform/usb/UsbWatcher.h"

#include "platform/core/SharedInstance.h"

namespace platform {

namespace {

SharedInstance<UsbWatcher>& sharedSlot()
{
    static SharedInstance<UsbWatcher> slot;
    return slot;
}

} // namespace

std::shared_ptr<UsbWatcher> UsbWatcher::shared()
{
    return sharedSlot().get([] { return createReal(); });
}

void UsbWatcher::setShared(std::shared_ptr<UsbWatcher> watcher)
{
    sharedSlot().set(std::move(watcher));
}

} // namespace platform
