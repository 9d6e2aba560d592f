#include "devices/tonewell/TonewellFamily.h"

#include "devices/DeviceServices.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"
#include "devices/tonewell/VXTonewellDevice.h"

namespace tonewell {

void registerFamily(const devices::DeviceServices& services)
{
    devices::DeviceFamilies& families = *services.families;
    families.addRecordClass(devices::RecordKind::VXTonewellDevice, [] { return std::make_shared<VXTonewellDevice>(); });
}

} // namespace tonewell
