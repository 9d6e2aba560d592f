#include "devices/headset/HeadsetFamily.h"

#include "devices/DeviceServices.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"
#include "devices/headset/VXESHeadsDevice.h"

namespace headset {

void registerFamily(const devices::DeviceServices& services)
{
    devices::DeviceFamilies& families = *services.families;
    families.addRecordClass(devices::RecordKind::VXESHeadsDevice, [] { return std::make_shared<VXESHeadsDevice>(); });
}

} // namespace headset
