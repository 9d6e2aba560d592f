/*
 * Hands the device families a factory that makes a new VXKJ1Device on each call;
 * `services.families` must be set before registration.
 */
#include "devices/conference/ConferenceFamily.h"

#include "devices/DeviceServices.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"

namespace conference {

void registerFamily(const devices::DeviceServices& services)
{
    devices::DeviceFamilies& families = *services.families;
    families.addRecordClass(devices::RecordKind::VXKJ1Device, [] { return std::make_shared<VXKJ1Device>(); });
}

} // namespace conference
