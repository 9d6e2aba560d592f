#include "devices/conference/ConferenceFamily.h"

#include "devices/conference/VXKJ1Device.h"
#include "devices/core/DeviceFamilies.h"

namespace conference {

void registerFamily(devices::DeviceFamilies& families)
{
    families.addRecordClass(QStringLiteral("VXKJ1Device"), [] { return std::make_shared<VXKJ1Device>(); });
}

} // namespace conference
