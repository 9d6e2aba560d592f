#include "devices/dongle/DongleFamily.h"

#include "devices/DeviceServices.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"
#include "devices/dongle/VXDongleDevice.h"
#include "devices/dongle/VXNDongleDevice.h"

namespace dongle {

void registerFamily(const devices::DeviceServices& services)
{
    devices::DeviceFamilies& families = *services.families;
    families.addRecordClass(devices::RecordKind::VXDongleDevice, [] { return std::make_shared<VXDongleDevice>(); });
    families.addRecordClass(devices::RecordKind::VXNDongleDevice, [] { return std::make_shared<VXNDongleDevice>(); });
}

} // namespace dongle
