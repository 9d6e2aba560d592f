#include "devices/kj3/KJ3Family.h"

#include "devices/DeviceServices.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"
#include "devices/kj3/VXKJ3Device.h"

namespace kj3 {

void registerFamily(const devices::DeviceServices& services)
{
    devices::DeviceFamilies& families = *services.families;
    families.addRecordClass(devices::RecordKind::VXKJ3Device, [] { return std::make_shared<VXKJ3Device>(); });
}

} // namespace kj3
