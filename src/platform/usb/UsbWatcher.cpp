/*
 * Looks up or replaces the watcher held by the current AppContext, with createReal() as the
 * factory shared() passes along.
 */
#include "platform/usb/UsbWatcher.h"

#include "platform/core/AppContext.h"

namespace platform {

std::shared_ptr<UsbWatcher> UsbWatcher::shared()
{
    return AppContext::current().get<UsbWatcher>([] { return createReal(); });
}

void UsbWatcher::setShared(std::shared_ptr<UsbWatcher> watcher)
{
    AppContext::current().set<UsbWatcher>(std::move(watcher));
}

} // namespace platform
