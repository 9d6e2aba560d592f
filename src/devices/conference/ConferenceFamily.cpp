#include "devices/conference/ConferenceFamily.h"

#include "devices/conference/VXKJ1Device.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/DeviceServices.h"

namespace conference {

void registerFamily(const devices::DeviceServices& services)
{
    devices::DeviceFamilies& families = *services.families;
    families.addRecordClass(QStringLiteral("VXKJ1Device"), [] { return std::make_shared<VXKJ1Device>(); });
}

} // namespace conference
