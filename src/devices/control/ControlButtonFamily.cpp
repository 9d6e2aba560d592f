#include "devices/control/ControlButtonFamily.h"

#include "devices/DeviceServices.h"
#include "devices/control/VXUSBControllerDevice.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"

namespace controlbutton {

void registerFamily(const devices::DeviceServices& services)
{
    devices::DeviceFamilies& families = *services.families;
    families.addRecordClass(devices::RecordKind::VXUSBControllerDevice,
                            [] { return std::make_shared<VXUSBControllerDevice>(); });
}

} // namespace controlbutton
