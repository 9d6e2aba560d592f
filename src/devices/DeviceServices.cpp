#include "devices/DeviceServices.h"

#include "devices/core/DeviceFamilies.h"
#include "devices/core/HidQueue.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/update/DeviceWatch.h"
#include "devices/update/UpdateEngine.h"
#include "foundation/language/VXLanguageManager.h"

namespace devices {

DeviceServices DeviceServices::fromCurrentContext()
{
    DeviceServices services;
    services.platform = platform::Services::fromCurrentContext();
    services.language = platform::Lazy<VXLanguageManager>(
        [] { return platform::Lazy<VXLanguageManager>::unowned(VXLanguageManager::manager()); });
    services.hidQueue = platform::Lazy<platform::DispatchQueue>([] { return devices::hidQueue(); });
    services.updateEngine = firmware::UpdateEngine::shared();
    services.arrivals = std::make_shared<firmware::NotificationDeviceWatch>();
    services.families = &DeviceFamilies::shared();
    services.manager = platform::Lazy<VXDeviceManager>(
        [] { return platform::Lazy<VXDeviceManager>::unowned(VXDeviceManager::manager()); });
    return services;
}

} // namespace devices
