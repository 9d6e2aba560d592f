#include "platform/core/Services.h"

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"

namespace platform {

Services Services::fromCurrentContext()
{
    Services services;
    services.clock = Lazy<Clock>([] { return Clock::shared(); });
    services.mainQueue = Lazy<DispatchQueue>([] { return Lazy<DispatchQueue>::unowned(DispatchQueue::main()); });
    services.serialQueue = [](const QString& label) { return DispatchQueue::sharedSerial(label); };
    services.notifications =
        Lazy<NotificationCenter>([] { return Lazy<NotificationCenter>::unowned(NotificationCenter::defaultCenter()); });
    services.defaults = Lazy<UserDefaults>([] { return Lazy<UserDefaults>::unowned(UserDefaults::standard()); });
    services.settings =
        Lazy<ServiceSettings>([] { return Lazy<ServiceSettings>::unowned(ServiceSettings::instance()); });
    return services;
}

} // namespace platform
