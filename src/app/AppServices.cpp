#include "app/AppServices.h"

#include "devices/update/DeviceWatch.h"
#include "devices/update/FlashAccess.h"
#include "devices/update/UpdateEngine.h"
#include "platform/core/AppContext.h"
#include "shell/startup/VXFirstFrame.h"

namespace app {

AppServices AppServices::make(platform::AppContext& context)
{
    AppServices services;
    // The registries arrive in the context in the order the start-up has always made them.
    services.shell = ShellServices::fromCurrentContext();
    services.pages = PageServices::fromCurrentContext();
    // The one update engine every flasher runs on, following the device manager's notifications.
    // It only watches while a run goes on, so making it before the registrations adds no observer.
    services.pages.devices.arrivals = std::make_shared<firmware::NotificationDeviceWatch>();
    services.pages.devices.updateEngine =
        std::make_shared<firmware::UpdateEngine>(firmware::FlashAccess::of(context), services.pages.devices.arrivals);
    context.set(services.pages.devices.updateEngine);
    services.pages.afterFirstFrame = [](QObject* owner, std::function<void()> work) {
        VXFirstFrame::afterFirstFrame(owner, std::move(work));
    };
    return services;
}

} // namespace app
