#include "devices/control/ControlButtonFamily.h"

#include "devices/control/VXUSBControllerDevice.h"
#include "devices/core/DeviceFamilies.h"

namespace controlbutton {

void registerFamily(devices::DeviceFamilies& families)
{
    families.addRecordClass(QStringLiteral("VXUSBControllerDevice"),
                            [] { return std::make_shared<VXUSBControllerDevice>(); });
}

} // namespace controlbutton
